// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace kelvane::test {

// Thrown when no server of the test's own can be run here: the PostgreSQL
// programs are missing, or (for root) there is no postgres user to run them
// as, or the server will not start. The message says which.
class PostgresUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A PostgreSQL server of the test program's own, in a temporary folder: its
// data folder (initdb, trust for local logins, a superuser role of the
// test's) and the folder of its Unix socket, its only listener (no TCP).
// initdb and postgres refuse to run as root, so for root they run as the
// postgres system user, the folder theirs; the test connects as the role
// over the socket either way. Construction throws PostgresUnavailable when
// no server can be run; destruction stops this server, by its pid if
// pg_ctl cannot, and removes the folder.
class PostgresServer {
 public:
  static constexpr const char* Role = "kelvane_test";

  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // The folder of the server's socket, the libpq host= of its URLs.
  const std::string& SocketFolder() const { return socket_; }
  // A libpq URL of database `database` on this server for `user` (the
  // test's superuser role unless given).
  std::string Url(const std::string& database, const std::string& user = Role) const;
  // Makes a new, empty database and returns its URL.
  std::string CreateDatabase(const std::string& name);
  // Runs `sql` in `database` as the superuser role; throws std::runtime_error
  // with the server's message when it fails.
  void Execute(const std::string& database, const std::string& sql) const;
  // The first column of the first row `sql` gives, or "" for none.
  std::string Query(const std::string& database, const std::string& sql) const;
  // The last lines of the server's log.
  std::string LogTail() const;

 private:
  void Stop();

  std::string root_;
  std::string data_;
  std::string socket_;
  std::string log_;
  std::string bin_;
  std::string runAs_;  // the system user the server runs as, "" for this process's
  int pid_ = 0;
};

// The one server of the test program, started on first use; nullptr when it
// cannot run, with the reason in `why`. Child processes of the tests must
// leave with _exit so that it is stopped once, by the parent.
PostgresServer* SharedPostgresServer(std::string& why);

}  // namespace kelvane::test
