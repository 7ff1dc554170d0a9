#pragma once

#include "common/DbResult.h"

#include <QString>

#include <functional>

namespace screenkit {
class MainWindowHost;
}

namespace shell {

// The steps of a compaction after the question, in the order they run.
enum class CompactionStep {
    StopHeartbeat,
    CloseConnection,
    ClearLeftovers,
    CheckNotInUse,
    CopyBackup,
    Compact,
    CheckCompacted,
    ReplaceMain,
    Reopen,
};

// The menu item "Compress Database Size", once the user said yes: compacts
// the main database file into MarkTemp.db (owner-only, and gone when the
// compaction ends), keeps the file as it was in Scorelens.bak and puts the
// compacted file in its place, with the main connection closed and the
// heartbeat off meanwhile. Whatever fails, the main database file is either
// the old one or the whole compacted one, and the connection is opened
// again; the failure carries what went wrong, a line for the compaction and
// one for the reopening. With the main database on a server only
// StopHeartbeat and Compact run: the server compacts its tables in place
// (VACUUM FULL, ANALYZE) on the open main connection; a table the server
// refuses to compact (the login does not own it) is the failure, with what
// the server said; a server that went away meanwhile (told once, as a lost
// connection is) fails with kConnectionLostMessage and leaves the heartbeat
// off. Asks nothing and shows nothing.
common::DbResult CompactDatabase(screenkit::MainWindowHost *host);

// For tests: runs before each step; a non-empty text makes that step fail
// with this text as its error. An empty hook removes it.
using CompactionStepHook = std::function<QString(CompactionStep)>;
void SetCompactionStepHook(CompactionStepHook hook);

} // namespace shell
