#pragma once
// The version record of an executable: four 16-bit numbers (major, minor,
// release, build) stamped into every program of the system at build time
// from the project's version (see VersionRecord.cpp.in), and read back from
// any file without running it.

#include <QByteArray>
#include <QString>

#include <optional>

namespace vitaro::system {

struct FileVersion {
    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;

    QString toString() const;
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// The version record held by the file, or nothing when the file cannot be
// read or carries no record.
std::optional<FileVersion> readFileVersion(const QString& path);

// The record of the running program (nothing when it was built without one).
std::optional<FileVersion> ownVersion();

// Whether a program of version `server` replaces one of version `running`:
// major, minor or build differ. The release number takes no part.
bool needsUpdate(const FileVersion& server, const FileVersion& running);

// The bytes of a version record as the build stamps it, for tools and tests
// that make files carrying one.
QByteArray encodeVersionRecord(const FileVersion& v);

}  // namespace vitaro::system
