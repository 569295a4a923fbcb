/*
 * Builds an in-memory compound file holding one stream and writes it out. The stream data is
 * padded to whole 512-byte sectors and starts at sector 0. One directory sector follows, then the
 * FAT sectors and, for large streams, DIFAT sectors, with FAT chains linking each of these. The
 * header lists the first 109 FAT sectors itself. The parts are written in the same order as their
 * sector numbers, so no seeking is needed.
 */
#include "CompoundFile.h"

#include <QtEndian>

#include <vector>

namespace spreadsheet::detail {
namespace {

constexpr int kSectorSize = 512;
constexpr int kMiniStreamCutoff = 4096;
constexpr int kHeaderDifatSlots = 109;
// One sector holds 128 sector ids.
constexpr int kIdsPerSector = kSectorSize / 4;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// One 128-byte directory entry; `type` 0 makes an unused one.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    // Unused fields stay zero; both siblings are none, and child is set even for an unused entry.
    QByteArray e(128, '\0');
    put32(e, 68, kNoStream); // left sibling
    put32(e, 72, kNoStream); // right sibling
    put32(e, 76, child);
    if (type == 0)
        return e;
    // Names keep at most 31 UTF-16 units so that the terminator fits the 64-byte name field. The
    // stored length counts bytes including the terminator, so "Workbook" gives (8 + 1) * 2 = 18.
    const QString n = name.left(31);
    for (int i = 0; i < n.size(); ++i)
        put16(e, 2 * i, n.at(i).unicode());
    put16(e, 64, static_cast<quint16>((n.size() + 1) * 2));
    e[66] = static_cast<char>(type);
    e[67] = 1; // black
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

bool writeCompoundFile(QIODevice& out, const QString& streamName, QByteArray data)
{
    // A stream below the cutoff would belong in the mini stream, so padding it to 4096 keeps it in
    // regular sectors. For example, 1000 bytes grow to 4096, which is 8 sectors.
    if (data.size() < kMiniStreamCutoff)
        data.append(kMiniStreamCutoff - data.size(), '\0');
    const quint32 streamSize = static_cast<quint32>(data.size());
    const quint32 streamSectors = (streamSize + kSectorSize - 1) / kSectorSize;
    // Pads to whole sectors; streamSize keeps the size from before this padding.
    data.append(static_cast<qsizetype>(streamSectors) * kSectorSize - data.size(), '\0');

    // Sectors: the stream, one directory sector, the FAT, then the DIFAT
    // sectors needed once the header's 109 FAT slots are full.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // Iterates to a fixed point because the FAT must also map the FAT and DIFAT sectors
    // themselves, so adding sectors can raise the count needed. For example, 8 stream sectors give
    // 8 + 1 + 1 = 10 sectors, which one FAT sector covers, so the loop ends on the first pass.
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // Each DIFAT sector holds 127 FAT sector ids plus a link, so this rounds (needFat - 109) /
        // 127 up; for example, 110 FAT sectors need one DIFAT sector.
        const quint32 needDifat =
            needFat > kHeaderDifatSlots ? (needFat - kHeaderDifatSlots + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 directorySector = streamSectors;
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * kIdsPerSector, kFreeSector);
    // The stream sectors form one consecutive chain from sector 0, and the last one ends it.
    for (quint32 s = 0; s < streamSectors; ++s)
        fat[s] = s + 1 < streamSectors ? s + 1 : kEndOfChain;
    // The directory is a chain of one sector.
    fat[directorySector] = kEndOfChain;
    for (quint32 s = 0; s < fatSectors; ++s)
        fat[firstFat + s] = kFatSector;
    for (quint32 s = 0; s < difatSectors; ++s)
        fat[firstDifat + s] = kDifatSector;

    QByteArray header(kSectorSize, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = static_cast<char>(signature[i]);
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector shift
    put16(header, 32, 6);      // mini sector shift
    // Count of FAT sectors; the ids of up to 109 of them follow in the header's slots.
    put32(header, 44, fatSectors);
    put32(header, 48, directorySector);
    put32(header, 56, kMiniStreamCutoff);
    put32(header, 60, kEndOfChain); // no mini FAT
    put32(header, 68, difatSectors ? firstDifat : kEndOfChain);
    put32(header, 72, difatSectors);
    for (quint32 i = 0; i < kHeaderDifatSlots; ++i)
        put32(header, 76 + 4 * static_cast<int>(i), i < fatSectors ? firstFat + i : kFreeSector);

    QByteArray directory;
    // The root has no mini stream, hence an end-of-chain start and size 0; its child 1 is the
    // stream's entry.
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    // The stream starts at sector 0 and records its size without the sector padding.
    directory += directoryEntry(streamName, 2, kNoStream, 0, streamSize);
    // Two unused entries fill the directory sector to 512 bytes.
    directory += directoryEntry({}, 0, kNoStream, 0, 0);
    directory += directoryEntry({}, 0, kNoStream, 0, 0);

    // Slots beyond the used sectors keep kFreeSector.
    QByteArray fatBytes(static_cast<qsizetype>(fat.size()) * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, static_cast<int>(i * 4), fat[i]);

    // Each DIFAT sector lists 127 further FAT sectors and links to the next.
    QByteArray difat(static_cast<qsizetype>(difatSectors) * kSectorSize, '\0');
    for (quint32 d = 0; d < difatSectors; ++d) {
        const int base = static_cast<int>(d) * kSectorSize;
        for (quint32 k = 0; k < kIdsPerSector - 1; ++k) {
            // Position in the FAT sector list, counting past the 109 that the header holds.
            const quint32 fatIndex = kHeaderDifatSlots + d * (kIdsPerSector - 1) + k;
            put32(difat, base + 4 * static_cast<int>(k), fatIndex < fatSectors ? firstFat + fatIndex : kFreeSector);
        }
        put32(difat, base + kSectorSize - 4, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }

    // The write order matches the sector layout: header, stream, directory, FAT, DIFAT. The first
    // short write returns false.
    for (const QByteArray* part : {&header, &data, &directory, &fatBytes, &difat}) {
        if (out.write(*part) != part->size())
            return false;
    }
    return true;
}

} // namespace spreadsheet::detail
