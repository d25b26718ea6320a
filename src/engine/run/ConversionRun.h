#pragma once

#include "engine/ConversionSettings.h"
#include "engine/DateTime.h"
#include "engine/FileEntry.h"
#include "engine/NewNameEntry.h"
#include "engine/run/LogEntry.h"

#include <functional>
#include <string>
#include <vector>

namespace zenkaru {

// Copy without ckboxDelete; rename when the two folder texts are equal exactly; move otherwise.
ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder);

// Puts `text` at the top of `items`, removing its older copy; an empty text changes nothing.
void AddInputHistory(std::vector<std::string>& items, const std::string& text);

struct ConversionRequest
{
    std::vector<FileEntry> targets;
    std::vector<NewNameEntry> newNames; // row i belongs to targets[i]
    std::string sourceFolder;
    std::string destinationFolder;
    ConversionOperation operation = opCopy;
    bool ckboxCTime = false;
    bool ckboxUTime = false;
    DateTime newCreationTime = 0.0;
    DateTime newModificationTime = 0.0;
};

struct ConversionResult
{
    std::vector<LogEntry> log;
    int rows = 0;
    int placeholders = 0;
    int failures = 0;
    std::string summary; // the log window's one-line summary
};

// Steps `progress` once per target row, placeholders included. A row whose old or new name is
// empty, "." or "..", or holds "/" fails without touching the disk, as it would reach outside its
// folder. Lists of different lengths cannot be paired: then every real row fails untouched.
ConversionResult ExecuteConversion(const ConversionRequest& request, const std::function<void()>& progress = {});

} // namespace zenkaru
