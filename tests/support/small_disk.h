#pragma once

#include <QString>

// A disk that fills up, for the messages of a full disk: the current test function's current row
// runs again in a child of this test executable, inside a user and mount namespace of its own
// where a small tmpfs is mounted over a fresh folder, which is also the child's temporary folder
// (so a TestEnv made there has its program folder on the small disk).
//
//   void fullDisk() {
//       if (SmallDisk::mountPoint().isEmpty()) {           // the parent
//           const SmallDisk::Run r = SmallDisk::rerun(4096);
//           if (r.unavailable) QSKIP(...);
//           QVERIFY2(r.passed, qPrintable(r.output));
//           return;
//       }
//       ... the child: fill the disk, write, check ...
//   }
namespace SmallDisk {

// The small disk's folder in the child; empty in the parent.
QString mountPoint();

struct Run
{
    bool unavailable = false; // this machine allows no unprivileged mount namespace
    bool passed = false;
    QString output;
};

// Runs the current test function's current row again on a small disk of kib KiB.
Run rerun(int kib);

// Fills the disk holding folder until no more than leave bytes are free; gives the filler file.
QString fill(const QString& folder, qint64 leave);

} // namespace SmallDisk
