// How many client connections the host's descriptors leave room for.  Each
// connection is a socket; everything else the host opens is kept a reserve
// of its own, so that no request ever fails for want of a descriptor (a
// module's first load, a work file, a sequential file, a page template, a
// list's temporary file), whatever the number of connections.
#pragma once

#include <cstdint>
#include <string>

namespace ips::host {

// What the host keeps its descriptors for, the figures of its start's line.
struct ConnectionRoom {
  uint64_t open_limit = 0;   // the descriptors the process may open (RLIMIT_NOFILE)
  uint64_t reserve = 0;      // kept for all but the connections (connection_reserve)
  uint64_t giving_way = 0;   // room for connections that gave way and are closing
  uint64_t connections = 0;  // the connection limit; 0: the reserve leaves none
};

// The connections most ever served at once, however many descriptors there are.
constexpr uint64_t kMostConnections = 4000;

// What a request may hold open while it runs: the module's sequential files
// and work files (its indexed files are in the root's store: no descriptor
// of their own; rips-services-export, the most, has 14 files of their own
// open at once), a page template being read, its list's temporary file, a
// shared file's claim ("-lock" beside it), a load's progress record and the
// folder synced after it.
constexpr uint64_t kRequestDescriptors = 24;

// The descriptors kept for all but the connections, at `threads` worker
// threads (docs/operations.md, "Limits"):
//   - the process's own: standard input, output and error, the listening
//     socket, the root's lock file, the folders' change watch (inotify),
//     the root's change stamps and the user's table of file stamps, the
//     store's shared index (one for every connection), a module being loaded
//     (its file and a library it needs; one load at a time), and one to
//     spare: 12;
//   - the web server's: an event set (epoll) and a wake-up (eventfd) for
//     each worker thread and for the daemon: 2 each;
//   - the root's store: a connection has its file and its journal open (2),
//     and there are at most one for the session of each thread that runs
//     modules (the web server's `threads` and the workers' `threads`), one
//     for a catalogue read while a thread's own is busy, the writer's, the
//     checkpoint thread's, the journal syncer's and the idle look's:
//     3 x threads + 4 connections;
//   - a request's own files (kRequestDescriptors) on each worker thread;
//   - the answers that go out from their temporary file after their request
//     ended: at most `threads` lists from their own (AnswerSpill's bound;
//     beyond it a long list is made in memory), and the one file of the
//     answers that wait past the answers' room in memory (AnswerFile),
//     however many they are: `threads` + 1.
uint64_t connection_reserve(unsigned threads);

// The room at `open_limit` descriptors: the reserve, the connections that
// give way (one for each worker thread, 16 at least: a new connection at the
// limit is taken while the one that gave way to it closes), and the
// connection limit, min(`most`, what is left).
ConnectionRoom connection_room(uint64_t open_limit, unsigned threads, uint64_t most = kMostConnections);

// Raises the soft limit of open descriptors to the hard one, as servers do;
// the soft limit in force after it, and the hard one in *hard.
uint64_t raise_open_limit(uint64_t* hard);

// What the system tells of what the peer has sent on a TCP connection
// (TCP_INFO): the bytes so far, whether read yet or not, and how long ago
// the last of them came, in milliseconds (counted in the kernel's ticks:
// up to 10 ms short).  False when the system does not tell.
struct Received {
  uint64_t bytes = 0;
  uint32_t ms_ago = 0;
};
bool received(int fd, Received* r);

// Makes the close of a TCP connection abortive (SO_LINGER on, 0 s): the
// peer gets a reset, and the bytes still queued for it are dropped at once,
// where an orderly close leaves the system sending them for minutes (the
// socket in FIN-WAIT-1, its queue held) to a peer that takes nothing.
void reset_at_close(int fd);

// The thread's last new connection is counted as taken, not yet started
// (Server::make_room).
extern thread_local bool t_admitted;

// The steady clock in nanoseconds.
int64_t steady_ns();

}  // namespace ips::host
