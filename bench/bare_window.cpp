// SPDX-License-Identifier: MIT
// The floor for start-up: a bare Qt Widgets program that shows one 400 × 300
// window and quits on a zero timer, i.e. after its first event-loop pass.
// startup_bench compares kelvane3's whole-process time with this one's.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(400, 300);
  window.show();
  QTimer::singleShot(0, &application, &QApplication::quit);
  return application.exec();
}
