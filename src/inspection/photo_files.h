#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The vehicle photographs in the "Picture" folder of the program's folder.
//
// Name (PhotoFileName): "P" for a passed test or "F" for a failed one, the number held in the
// last six characters of the certificate number written without leading zeros, ".qzp":
// AB017000007 passed -> P7.qzp. The content is JPEG data; it is read in place under its ".qzp"
// name (nothing is ever renamed to load it).
//
// Writing never touches the final name until the test is stored: the save captures into a
// PendingPhoto (a file in the work folder "Picture/.pending", on the same file system, so the
// final move is one atomic rename), and commits it once the test's row is committed. The pending
// file's name carries the certificate number, so that after a crash the next opening of the test
// window can tell whether it belongs to a stored test (RecordStore::recover).
//
// Readers: the saved-test window (from the stored Picture column: PhotoFiles::path(name)) and the
// certificate layouts (PhotoFiles::pathFor(certificate number, passed)) call load().
namespace PhotoFiles {

inline constexpr const char* Extension = ".qzp";

// "P7.qzp". The certificate number is taken with surrounding blanks removed.
QString fileName(const QString& certificateNo, bool passed);
// ProgramFolder::picturePath() + "/" + name.
QString path(const QString& fileName);
QString pathFor(const QString& certificateNo, bool passed);

// Loads the JPEG data of a photograph in place. Throws TovixError 53 "File not found" when the
// file is missing, 481 "Invalid picture" when it does not hold a readable JPEG image.
QImage load(const QString& path);

// Deletes a photograph. A missing file is no failure (returns false); a file that cannot be
// deleted throws TovixError 75.
bool remove(const QString& path);

// The work folder of photographs not yet in place.
QString pendingFolder();

// A photograph being saved: written to pendingPath(), moved to finalPath() by commit().
// Destroying it uncommitted deletes the pending file.
class PendingPhoto
{
public:
    PendingPhoto(const QString& certificateNo, bool passed);
    ~PendingPhoto();
    PendingPhoto(const PendingPhoto&) = delete;
    PendingPhoto& operator=(const PendingPhoto&) = delete;

    QString fileName() const { return m_fileName; }
    QString finalPath() const;
    QString pendingPath() const { return m_pendingPath; }

    // Throws TovixError 10 when nothing (or an empty file) was written at pendingPath().
    void checkWritten() const;
    // Moves the pending file into place, replacing a file of the same name. Throws TovixError 75.
    void commit();
    void discard();
    // Leaves the pending file where it is when this object goes (its test is stored; recovery
    // moves it into place if commit() does not get to).
    void keep() { m_done = true; }

private:
    QString m_fileName;
    QString m_pendingPath;
    bool m_done = false;
};

// A pending file left behind (a save interrupted between capture and the final move).
struct Leftover
{
    QString certificateNo;
    QString fileName;    // the final name it was meant for
    QString pendingPath;
};
QList<Leftover> leftovers();
// Moves a leftover into place (its test was stored) or deletes it (it was not).
void moveIntoPlace(const QString& pendingPath, const QString& finalPath);

} // namespace PhotoFiles
