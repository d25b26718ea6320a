/*
 * Writes the default settings files into a folder to ship, and later fills a user's settings
 * folder from it. Both stop at the first error and return it. The user's option file serves as the
 * mark of a finished seeding: its presence ends the work early, so it has to be the last file
 * created.
 */
#include "storage/SettingsSeed.h"

#include <sys/stat.h>

#include "platform/FileOperations.h"
#include "platform/UserFolders.h"
#include "storage/FormatFile.h"
#include "storage/HistoryFile.h"
#include "storage/OptionFile.h"
#include "storage/RecordFile.h"
#include "storage/WindowFile.h"
#include "types/ConversionSettings.h"

namespace zenkaru {
namespace {

// lstat doesn't follow links, so a symbolic link with a missing target counts as existing and its
// name is left alone.
bool exists(const std::string& path)
{
    struct stat entry = {};
    return ::lstat(path.c_str(), &entry) == 0;
}

} // namespace

std::error_code WriteShippedSettings(const std::string& folder)
{
    if (const std::error_code error = MakeFolders(folder, 0755)) {
        return error;
    }
    // Only these two flags differ from the defaults that OptionSettings has without a file.
    OptionSettings options;
    options.ckboxSetWindow = true;
    options.ckboxHistory = true;
    if (const std::error_code error = WriteRecordFile(JoinPath(folder, "Zenkaru.opt"), OptionSettingsBytes(options))) {
        return error;
    }
    if (const std::error_code error =
            WriteRecordFile(JoinPath(folder, "Zenkaru.fmt"), ConversionSettingsBytes(ConversionSettings{}))) {
        return error;
    }
    return WriteRecordFile(JoinPath(folder, "Zenkaru.his"), InputHistoryBytes(InputHistory{}));
}

std::error_code SeedSettingsFolder(const std::string& shippedFolder, const std::string& userFolder, int screenWidth,
                                   int screenHeight)
{
    // Nothing to do is a success, so an empty error code is returned here too.
    if (shippedFolder.empty() || !exists(JoinPath(shippedFolder, "Zenkaru.opt")) ||
        exists(JoinPath(userFolder, "Zenkaru.opt"))) {
        return {};
    }
    if (const std::error_code error = MakeFolders(userFolder, 0755)) {
        return error;
    }
    // The layout depends on the screen, so it is made here rather than shipped.
    const std::string layoutPath = JoinPath(userFolder, "Zenkaru.dat");
    // A layout left by an earlier start that stopped half-way is kept.
    if (!exists(layoutPath)) {
        if (const std::error_code error =
                WriteRecordFile(layoutPath, WindowLayoutBytes(DefaultWindowLayout(screenWidth, screenHeight)))) {
            return error;
        }
    }
    for (const char* name : kShippedSettingsFiles) {
        const std::error_code error = CopyFileNoReplace(JoinPath(shippedFolder, name), JoinPath(userFolder, name));
        // A file already there is the user's own or from an unfinished start; it is kept and the
        // loop goes on to the next name.
        if (error && error != std::errc::file_exists) {
            return error;
        }
    }
    return {};
}

} // namespace zenkaru
