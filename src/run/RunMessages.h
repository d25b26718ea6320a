#pragma once

#include "run/ConversionRun.h"
#include "run/Undo.h"
#include "run/UndoLog.h"

#include <string>

namespace zenkaru {

// The texts every front end shows after a run and after an undo, made here once.

// The log window's one-line summary: "処理対象 N 件    変換済 N 件    未変換 N 件".
std::string RunSummaryText(const ConversionResult& result);

// The message of an undo that went through every row, its lines ending in "\r\n".
std::string UndoResultText(const UndoResult& result);

// Why an undo refused a log whole.
std::string UndoRefusalText(UndoRefusal refusal);

// Why the undo of the log at `path` did not start (UndoLog.h), its lines ending in "\r\n".
std::string UndoLogStopText(const std::string& path, const UndoLogOutcome& undo);

// Why a row failed, the sentence the window's tool tip and the command line show: the plan's state
// in the window's words, or the system's reason from the one table (ErrorReason.h).
std::string RowFailureText(const RowFailure& reason);

// "別のプロセス（PID n）", or without the number where it can't be found.
std::string OtherProcessText(int pid);

// Why a run or an undo did not start: another process holds the lock of one of its folders.
std::string FolderBusyText(int pid);

inline constexpr const char* kJournalNotCreatedText = "変換ログを記録できません。";
inline constexpr const char* kJournalStoppedText = "変換ログを書き込めないため、変換処理を途中で止めました。";
inline constexpr const char* kUndoNotRecordedText = "元に戻したことを変換ログに記録できません。";

} // namespace zenkaru
