#include "run/ConversionRun.h"

#include <string_view>
#include <utility>

#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "run/ResultLog.h"

namespace zenkaru {
namespace {

// A name that stays inside its folder. Anything else would reach into another folder or the
// folder itself, so its row fails before the disk is touched.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool isFolderRow(const FileEntry& target)
{
    return target.Kind == kFolderKind && target.Size.empty();
}

std::error_code convertOne(ConversionOperation operation, const std::string& oldPath, const std::string& newPath)
{
    switch (operation) {
    case opCopy:
        return CopyFileNoReplace(oldPath, newPath);
    case opRename:
        return MoveNoReplace(oldPath, newPath);
    case opMove: {
        const std::error_code error = CopyFileForMove(oldPath, newPath);
        if (!error) {
            // Both files remain when this fails; the row still counts as converted.
            DeleteFileEntry(oldPath);
        }
        return error;
    }
    }
    return std::make_error_code(std::errc::invalid_argument);
}

} // namespace

ConversionOperation ChooseOperation(bool ckboxDelete, const std::string& sourceFolder,
                                    const std::string& destinationFolder)
{
    if (!ckboxDelete) {
        return opCopy;
    }
    return sourceFolder == destinationFolder ? opRename : opMove;
}

ConversionResult ExecuteConversion(const ConversionRequest& request, const std::function<void()>& progress)
{
    ConversionResult result;
    const std::size_t rowCount = request.targets.size();
    result.rows = static_cast<int>(rowCount);
    // Row i's new name belongs to target i only while both lists have the same length; lists out of
    // step would give files names meant for others, so then no file is touched and every row fails.
    const bool inStep = request.newNames.size() == rowCount;
    const int timeMode = (request.ckboxCTime ? 1 : 0) + (request.ckboxUTime ? 2 : 0);
    result.log.reserve(rowCount);

    static const NewNameEntry kNoNewName;
    for (std::size_t i = 0; i < rowCount; ++i) {
        const FileEntry& target = request.targets[i];
        if (target.isPlaceholder()) {
            ++result.placeholders;
        } else {
            const NewNameEntry& newName = i < request.newNames.size() ? request.newNames[i] : kNoNewName;
            const bool folder = isFolderRow(target);
            const ConversionOperation operation = folder ? opRename : request.operation;
            std::string oldPath = JoinPath(request.sourceFolder, target.Name);
            std::string newPath = JoinPath(request.destinationFolder, newName.Name);

            bool success = false;
            if (inStep && isPlainName(target.Name) && isPlainName(newName.Name)) {
                success = !convertOne(operation, oldPath, newPath);
            }
            if (success) {
                SetFileTimeStamps(timeMode, newPath, request.newCreationTime, request.newModificationTime);
            } else {
                ++result.failures;
            }
            AppendLogItem(result.log, operation, success, success ? timeMode : 0, std::move(oldPath), target.Created,
                          target.Modified, std::move(newPath), newName.Created, newName.Modified);
        }
        if (progress) {
            progress();
        }
    }

    return result;
}

} // namespace zenkaru
