#include "platform/system/Version.h"

#include <QCoreApplication>
#include <QFile>

namespace vitaro::system {

namespace {

// The marker that opens a record. It is put together at run time so that
// the reader's own code never carries the marker itself: only a stamped
// record does.
const QByteArray& marker()
{
    static const QByteArray m = QByteArray("<<vitaro-version-record>>").toUpper() + '\0';
    return m;
}

constexpr int kNumbersSize = 10;  // four numbers and a check, little-endian

quint16 readLe16(const char* p)
{
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}

quint16 checkOf(const FileVersion& v)
{
    return quint16((v.major + v.minor + v.release + v.build) ^ 0xA5A5);
}

std::optional<FileVersion> scan(QByteArrayView data)
{
    const QByteArray& m = marker();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = data.indexOf(m, from);
        if (at < 0 || at + m.size() + kNumbersSize > data.size()) return std::nullopt;
        const char* p = data.data() + at + m.size();
        FileVersion v{readLe16(p), readLe16(p + 2), readLe16(p + 4), readLe16(p + 6)};
        if (readLe16(p + 8) == checkOf(v)) return v;
        from = at + 1;
    }
}

}  // namespace

QString FileVersion::toString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

std::optional<FileVersion> readFileVersion(const QString& path)
{
    if (path.isEmpty()) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = f.size();
    if (size <= 0) return std::nullopt;
    if (uchar* mapped = f.map(0, size)) {
        const auto result = scan(QByteArrayView(reinterpret_cast<const char*>(mapped), size));
        f.unmap(mapped);
        return result;
    }
    // Not mappable (a pipe, an odd file system): read it in overlapping
    // blocks so that a record across a block boundary is still found.
    const qint64 overlap = marker().size() + kNumbersSize;
    QByteArray carry;
    while (!f.atEnd()) {
        const QByteArray block = f.read(1 << 20);
        if (block.isEmpty()) break;
        const QByteArray window = carry + block;
        if (auto v = scan(window)) return v;
        carry = window.right(overlap);
    }
    return std::nullopt;
}

std::optional<FileVersion> ownVersion()
{
    return readFileVersion(QCoreApplication::applicationFilePath());
}

bool needsUpdate(const FileVersion& server, const FileVersion& running)
{
    return server.major != running.major || server.minor != running.minor || server.build != running.build;
}

QByteArray encodeVersionRecord(const FileVersion& v)
{
    QByteArray out = marker();
    for (quint16 n : {v.major, v.minor, v.release, v.build, checkOf(v)}) {
        out.append(char(n & 0xFF));
        out.append(char(n >> 8));
    }
    return out;
}

}  // namespace vitaro::system
