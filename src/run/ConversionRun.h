#pragma once

#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/FileEntry.h"
#include "types/NewNameEntry.h"
#include "types/LogEntry.h"

#include <functional>
#include <string>
#include <vector>

namespace zenkaru {

// Copy without ckboxDelete; rename when the two folder texts are equal exactly; move otherwise.
ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder);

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
};

// Steps `progress` once per target row, placeholders included. A row whose old or new name is
// empty, "." or "..", or holds "/" fails without touching the disk, as it would reach outside its
// folder. Lists of different lengths cannot be paired: then every real row fails untouched.
ConversionResult ExecuteConversion(const ConversionRequest& request, const std::function<void()>& progress = {});

} // namespace zenkaru
