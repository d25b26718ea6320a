// The commands of the main window whose windows and behaviour are built apart from it: the options
// dialog, help and the version box, the date insertions of PMenu2, the single-file commands and the
// picture viewer. Until they are, each does nothing.
#include "ui/TfrmMain.h"

namespace zenkaru {

void TfrmMain::OptionExecute() {}

void TfrmMain::HelpExecute() {}

void TfrmMain::KeywordExecute() {}

void TfrmMain::VersionExecute() {}

void TfrmMain::FileCopyExecute() {}

void TfrmMain::FileMoveExecute() {}

void TfrmMain::FileDeleteExecute() {}

void TfrmMain::FileRenameExecute() {}

void TfrmMain::FileExecExecute() {}

void TfrmMain::lstvOldDblClick() {}

void TfrmMain::InsUsrFmtExecute() {}

void TfrmMain::InsDateExecute() {}

void TfrmMain::InsTimeExecute() {}

void TfrmMain::InsDateTimeExecute() {}

} // namespace zenkaru
