// SPDX-License-Identifier: MIT
// Prints the MIME type that Qt's database gives each file named on the command
// line, one a line: the type Qt programs and KDE's file manager see. Qt reads
// the shared MIME database of XDG_DATA_DIRS, compiled or not, without a
// desktop session. The install test runs it on the installed MIME package.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QMimeDatabase database;
  for (const QString& file : application.arguments().mid(1)) {
    std::printf("%s\n", qPrintable(database.mimeTypeForFile(file).name()));
  }
  return 0;
}
