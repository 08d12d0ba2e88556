#pragma once

#include <QFile>
#include <QString>
#include <memory>

// A large answer (the data import) is written to a private temporary file as it arrives and read
// from there, instead of growing in memory. The files live in their own folder of the data
// folder; each is removed when its last owner lets go, and whatever a run could not remove (a
// crash, a power cut) is removed at the next start.
namespace AnswerFile {

// <data folder>/respostas: the answers being received or read.
QString folder();

// A new file there, private (0600) and open for reading and writing; the file is removed when
// the last copy of the pointer goes. Null, with the reason in `error`, when it cannot be made.
std::shared_ptr<QFile> create(QString* error = nullptr);

// Removes the answers a former run left behind. A file another running copy of the program is
// still using is not disturbed: it keeps reading its open file (or the removal is refused and
// left for a later start). Answers the number of files removed.
int removeLeftovers();

}  // namespace AnswerFile
