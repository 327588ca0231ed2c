// Unpacks a WOFF font into the plain TrueType/OpenType file it wraps, at build time: the program
// then hands the font to FreeType as it is, instead of inflating every table at each load.
// woff-to-sfnt INPUT.woff OUTPUT.ttf

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr quint32 kWoffSignature = 0x774F4646; // "wOFF"
constexpr int kWoffHeaderSize = 44;
constexpr int kWoffEntrySize = 20;
constexpr int kSfntHeaderSize = 12;
constexpr int kSfntEntrySize = 16;

// One font table on its way from the WOFF directory to the sfnt one. The tag and checksum are
// carried over as read; data holds the inflated bytes without padding.
struct Table {
    quint32 tag = 0;
    quint32 checksum = 0;
    QByteArray data;
};

// Checks no bounds: the caller must know that four bytes exist at `at`.
quint32 read32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint16 read16(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

void append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void append16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

/// The tables of a WOFF file, inflated; nothing when the file is not a well-formed WOFF.
std::optional<QList<Table>> tablesOf(const QByteArray &woff, quint32 *flavor)
{
    // The size test comes first because read32 would otherwise read past the end of a short file.
    if (woff.size() < kWoffHeaderSize || read32(woff, 0) != kWoffSignature) {
        return std::nullopt;
    }
    *flavor = read32(woff, 4);
    const quint16 count = read16(woff, 12);
    // Once the whole directory is known to fit, the entry reads in the loop need no tests of their
    // own. Ten tables need 44 + 10 * 20 = 244 bytes.
    if (woff.size() < kWoffHeaderSize + qsizetype(count) * kWoffEntrySize) {
        return std::nullopt;
    }
    QList<Table> tables;
    for (int index = 0; index < count; ++index) {
        const qsizetype entry = kWoffHeaderSize + qsizetype(index) * kWoffEntrySize;
        const quint32 offset = read32(woff, entry + 4);
        const quint32 packedLength = read32(woff, entry + 8);
        const quint32 length = read32(woff, entry + 12);
        // The sum is widened first, since two large 32-bit values could wrap around and pass. A
        // packed length above the inflated one is invalid, as WOFF stores a table plain when
        // compression does not make it smaller.
        if (qsizetype(offset) + packedLength > woff.size() || packedLength > length) {
            return std::nullopt;
        }
        Table table{read32(woff, entry), read32(woff, entry + 16), woff.mid(offset, packedLength)};
        // Equal lengths mean that the table was stored plain and is already complete.
        if (packedLength < length) {
            // qUncompress takes zlib data behind the inflated length.
            QByteArray packed;
            append32(packed, length);
            table.data = qUncompress(packed + table.data);
        }
        // Also catches failed inflation, for which qUncompress returns an empty array.
        if (table.data.size() != qsizetype(length)) {
            return std::nullopt;
        }
        tables.append(std::move(table));
    }
    return tables;
}

QByteArray sfntOf(quint32 flavor, QList<Table> tables)
{
    // Font readers may search the directory by tag, so it must be in ascending order. The list is
    // a copy, and both loops below walk it in this order, which keeps offsets and data in step.
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });
    const auto count = quint16(tables.size());
    quint16 power = 1;
    quint16 exponent = 0;
    // Finds the largest power of two within the table count, and its exponent, for the header's
    // binary search fields. Ten tables give power 8 and exponent 3, so the fields written are 8 *
    // 16 = 128, 3 and 160 - 128 = 32.
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    QByteArray out;
    append32(out, flavor);
    append16(out, count);
    append16(out, power * 16);
    append16(out, exponent);
    append16(out, count * 16 - power * 16);
    // Table data begins right after the directory: at 12 + 10 * 16 = 172 for ten tables.
    quint32 offset = kSfntHeaderSize + quint32(count) * kSfntEntrySize;
    for (const Table &table : tables) {
        append32(out, table.tag);
        append32(out, table.checksum);
        append32(out, offset);
        append32(out, quint32(table.data.size()));
        // The entry keeps the true length while the offset moves on by the padded one: 10 bytes
        // take up 12.
        offset += (quint32(table.data.size()) + 3) & ~3u; // every table starts on four bytes
    }
    for (const Table &table : tables) {
        out.append(table.data);
        // The padding must match the rounding of the offsets above. The outer remainder turns 4
        // into 0 for a table that already ends on four bytes.
        out.append((4 - table.data.size() % 4) % 4, '\0');
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: woff-to-sfnt INPUT.woff OUTPUT.ttf\n", stderr);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "error: cannot read %s\n", argv[1]);
        return 1;
    }
    quint32 flavor = 0;
    const std::optional<QList<Table>> tables = tablesOf(input.readAll(), &flavor);
    if (!tables) {
        std::fprintf(stderr, "error: %s is not a WOFF font\n", argv[1]);
        return 1;
    }
    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    // QSaveFile writes to a temporary file and replaces the output only at commit, so a failed run
    // leaves an earlier font as it was.
    if (!output.open(QIODevice::WriteOnly) || output.write(sfntOf(flavor, *tables)) < 0 || !output.commit()) {
        std::fprintf(stderr, "error: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
