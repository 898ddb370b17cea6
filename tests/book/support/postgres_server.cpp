// SPDX-License-Identifier: MIT
#include "tests/book/support/postgres_server.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

// Finds an installed PostgreSQL, runs a private server from it in a temporary folder, and gives
// tests connection URLs and one-shot SQL over its Unix socket. The constructor works in a fixed
// order: find the programs, make the folder, run initdb, start through pg_ctl, read the server's
// pid, then ping it. Each program goes through Run, which waits for it and appends its output to
// the log that LogTail later quotes in errors. The pid tells Stop whether there is a server to
// end.
extern char** environ;

namespace kelvane::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto StopTimeout = std::chrono::seconds(10);
constexpr auto PollInterval = std::chrono::milliseconds(20);
constexpr const char* SystemUser = "postgres";
constexpr const char* Runuser = "/usr/sbin/runuser";

// The newest PostgreSQL of the Debian layout (/usr/lib/postgresql/15/bin)
// that has the three programs, or "".
std::string ServerPrograms() {
  std::vector<fs::path> found;
  std::error_code error;
  // With the error code, a missing folder gives the end iterator instead of an exception, so the
  // result is simply "".
  for (fs::directory_iterator it("/usr/lib/postgresql", error), end; !error && it != end; it.increment(error)) {
    const fs::path bin = it->path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && fs::exists(bin / "postgres")) {
      found.push_back(bin);
    }
  }
  if (found.empty()) return "";
  // Compares the version folder as a number: as text "9" would sort after "15" and the older
  // server would win.
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
  });
  return found.back().string();
}

// Runs `args` (as `user` through runuser when not empty) in `folder`, its
// output appended to `log`; returns its exit status.
int Run(std::vector<std::string> args, const std::string& user, const std::string& folder,
        const std::string& log) {
  // Must come before argv is built, since argv points into the strings of `args`.
  if (!user.empty()) args.insert(args.begin(), {Runuser, "-u", user, "--"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // File actions run in order, so stderr copies the stdout that already points at the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The server's user may not read the test's working folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that could not be spawned or was ended by a signal gives -1, so callers need only
  // compare with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChangeOwner(const fs::path& path, uid_t uid, gid_t gid) {
  if (chown(path.c_str(), uid, gid) != 0) throw std::runtime_error("cannot give " + path.string() + " to the server");
}

struct ConnectionFree {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultFree {
  void operator()(PGresult* result) const { PQclear(result); }
};

}  // namespace

PostgresServer::PostgresServer() {
  bin_ = ServerPrograms();
  if (bin_.empty()) {
    throw PostgresUnavailable(
        "initdb, pg_ctl and postgres are missing from /usr/lib/postgresql/*/bin (postgresql: see scripts/setup --tests)");
  }
  const passwd* serverUser = nullptr;
  if (geteuid() == 0) {
    serverUser = getpwnam(SystemUser);
    if (serverUser == nullptr) {
      throw PostgresUnavailable(std::string("running as root, and there is no '") + SystemUser +
                                "' user to run the server as (the postgresql package makes it)");
    }
    if (!fs::exists(Runuser)) throw PostgresUnavailable(std::string(Runuser) + " is missing (util-linux)");
    runAs_ = SystemUser;
  }

  std::string pattern = (fs::temp_directory_path() / "kelvane-pg-XXXXXX").string();
  // mkdtemp replaces the X's in `pattern` itself, so the real path can be read from it afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  data_ = root_ + "/data";
  socket_ = root_ + "/socket";
  log_ = root_ + "/server.log";
  fs::create_directory(socket_);
  {
    // The log must exist before ownership is handed over: pg_ctl opens it as the server's user.
    std::ofstream(log_).flush();
  }
  if (serverUser != nullptr) {
    // The data folder is not in the list because initdb creates it later, already as that user.
    for (const std::string& path : {root_, socket_, log_}) ChangeOwner(path, serverUser->pw_uid, serverUser->pw_gid);
  }

  const std::vector<std::string> initdb = {bin_ + "/initdb", "-D", data_, "--auth=trust", "-U", Role,
                                           "-E", "UTF8", "--locale=C", "--no-sync"};
  if (Run(initdb, runAs_, root_, log_) != 0) {
    const std::string tail = LogTail();
    // A constructor that throws gets no destructor call, so the folder is removed here, after the
    // log in it has been read.
    fs::remove_all(root_);
    throw PostgresUnavailable("initdb failed; it says:\n" + tail);
  }
  // Syncing to disk can be off because the data is deleted with the server.
  const std::string options = "-k " + socket_ + " -c listen_addresses='' -c fsync=off";
  const std::vector<std::string> start = {bin_ + "/pg_ctl", "-D", data_, "-l", log_, "-w", "-t", "30",
                                          "-o", options, "start"};
  const int started = Run(start, runAs_, root_, log_);
  // The postmaster's pid is the first line of postmaster.pid, whether or
  // not pg_ctl saw it come up in time.
  {
    std::ifstream pidFile(data_ + "/postmaster.pid");
    // Without a pid file the read leaves pid_ at 0, and Stop does nothing.
    pidFile >> pid_;
  }
  if (started != 0 || PQping(Url("postgres").c_str()) != PQPING_OK) {
    const std::string tail = LogTail();
    // After pg_ctl's 30 seconds run out the server may still be starting, so it is stopped before
    // its folder goes.
    Stop();
    fs::remove_all(root_);
    throw PostgresUnavailable("the server did not start; its log says:\n" + tail);
  }
}

PostgresServer::~PostgresServer() {
  Stop();
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  fs::remove_all(root_, error);
}

void PostgresServer::Stop() {
  // Also guards the kill calls below: pid 0 would signal this process's own group.
  if (pid_ == 0) return;
  const std::vector<std::string> stop = {bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "-t", "10", "stop"};
  // Signal 0 sends nothing and only asks whether the process exists, so a server that outlives a
  // successful pg_ctl is still killed.
  if (Run(stop, runAs_, root_, log_) != 0 || kill(pid_, 0) == 0) {
    kill(pid_, SIGKILL);
    const auto deadline = Clock::now() + StopTimeout;
    while (kill(pid_, 0) == 0 && Clock::now() < deadline) std::this_thread::sleep_for(PollInterval);
  }
  pid_ = 0;
}

std::string PostgresServer::Url(const std::string& database, const std::string& user) const {
  // The parts are inserted without percent-encoding, so names must not contain characters such as
  // & or %.
  return "postgresql:///" + database + "?host=" + socket_ + "&user=" + user;
}

std::string PostgresServer::CreateDatabase(const std::string& name) {
  // The name is not quoted, so PostgreSQL folds it to lower case while the URL keeps it as given:
  // pass plain lower-case names.
  Execute("postgres", "CREATE DATABASE " + name);
  return Url(name);
}

void PostgresServer::Execute(const std::string& database, const std::string& sql) const { Query(database, sql); }

// Each call opens and closes its own connection, so session settings and temporary tables do not
// carry over to the next.
std::string PostgresServer::Query(const std::string& database, const std::string& sql) const {
  std::unique_ptr<PGconn, ConnectionFree> connection(PQconnectdb(Url(database).c_str()));
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    throw std::runtime_error("cannot reach the test server: " + std::string(PQerrorMessage(connection.get())));
  }
  PQsetNoticeProcessor(connection.get(), [](void*, const char*) {}, nullptr);
  std::unique_ptr<PGresult, ResultFree> result(PQexec(connection.get(), sql.c_str()));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(sql + ": " + PQresultErrorMessage(result.get()));
  }
  // A statement without rows gives "", and so does an SQL NULL, for which PQgetvalue returns an
  // empty string.
  if (status != PGRES_TUPLES_OK || PQntuples(result.get()) == 0) return "";
  return PQgetvalue(result.get(), 0, 0);
}

std::string PostgresServer::LogTail() const {
  std::ifstream log(log_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // Keeps the last 20 lines: with 25 it starts at index 5, with 20 or fewer at 0.
  const std::size_t from = lines.size() > 20 ? lines.size() - 20 : 0;
  std::string tail;
  for (std::size_t i = from; i < lines.size(); ++i) tail += lines[i] + "\n";
  return tail;
}

PostgresServer* SharedPostgresServer(std::string& why) {
  static std::string reason;
  // Runs once, so an unavailable server is not tried again and later calls get the same reason.
  // Other exceptions pass to the caller and leave the static unset, so the next call tries again.
  static std::unique_ptr<PostgresServer> server = [] {
    try {
      return std::make_unique<PostgresServer>();
    } catch (const PostgresUnavailable& error) {
      reason = error.what();
      return std::unique_ptr<PostgresServer>();
    }
  }();
  why = reason;
  return server.get();
}

}  // namespace kelvane::test
