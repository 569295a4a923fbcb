/*
 * Serialises little-endian BIFF8 record bodies, frames them into records and builds the shared
 * string table. BiffBody accumulates one body. BiffStream::record puts a type and length before
 * each body and spills anything past kMaxRecordData into CONTINUE records. SharedStrings hands out
 * indexes while cell records are produced; write() belongs after the last add(), because only then
 * are the distinct count and the reference total final. It cuts the SST bodies itself so that
 * strings split only at allowed points, then appends the EXTSST index of bucket positions.
 */
#include "BiffStream.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace spreadsheet::detail {
namespace {

constexpr quint16 kSst = 0x00FC;
constexpr quint16 kExtSst = 0x00FF;
constexpr quint16 kContinue = 0x003C;

// True when every UTF-16 unit is below 0x100, so the string can be stored with one byte per
// character.
bool fitsLatin1(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Appends characters [from, from + count) of s: the low byte only when compressed, otherwise the
// low then the high byte (UTF-16LE), so compressed must only be passed for strings that pass
// fitsLatin1.
void appendChars(QByteArray& out, const QString& s, qsizetype from, qsizetype count, bool compressed)
{
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t u = s.at(i).unicode();
        out.append(static_cast<char>(u & 0xFF));
        if (!compressed)
            out.append(static_cast<char>(u >> 8));
    }
}

} // namespace

BiffBody& BiffBody::u8(quint8 v)
{
    m_data.append(static_cast<char>(v));
    return *this;
}

BiffBody& BiffBody::u16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    m_data.append(b, 2);
    return *this;
}

BiffBody& BiffBody::u32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_data.append(b, 4);
    return *this;
}

// The double's bit pattern is copied into an integer so that its eight IEEE bytes can be written
// in little-endian order.
BiffBody& BiffBody::f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    m_data.append(b, 8);
    return *this;
}

BiffBody& BiffBody::bytes(const QByteArray& b)
{
    m_data.append(b);
    return *this;
}

BiffBody& BiffBody::text(const QString& s, bool longLength)
{
    const bool compressed = fitsLatin1(s);
    if (longLength)
        u16(static_cast<quint16>(s.size()));
    else
        u8(static_cast<quint8>(s.size()));
    // The option byte 0x00 marks one byte per character and 0x01 marks two.
    u8(compressed ? 0x00 : 0x01);
    appendChars(m_data, s, 0, s.size(), compressed);
    return *this;
}

void BiffStream::record(quint16 type, const QByteArray& body)
{
    // The do-while emits at least one record, so an empty body still gives a 4-byte header with
    // length 0. For example, a 10000-byte body becomes a record of 8224 bytes and a CONTINUE of
    // 1776.
    qsizetype offset = 0;
    do {
        const qsizetype length = std::min<qsizetype>(body.size() - offset, kMaxRecordData);
        BiffBody head;
        head.u16(offset == 0 ? type : kContinue).u16(static_cast<quint16>(length));
        m_data.append(head.data());
        m_data.append(body.constData() + offset, length);
        offset += length;
    } while (offset < body.size());
}

void BiffStream::patch32(qsizetype offset, quint32 value)
{
    // offset must lie at least 4 bytes before the end of the stream.
    qToLittleEndian(value, m_data.data() + offset);
}

quint32 SharedStrings::add(const QString& s)
{
    // Every call is counted, duplicates included: this total is the SST's first count field, and
    // the number of distinct strings is the second.
    ++m_references;
    const auto found = m_index.constFind(s);
    if (found != m_index.constEnd())
        return *found;
    // A new string gets the next index; a repeated one gets the index from its first add().
    const auto index = static_cast<quint32>(m_strings.size());
    m_strings << s;
    m_index.insert(s, index);
    return index;
}

void SharedStrings::write(BiffStream& stream) const
{
    // Strings per EXTSST bucket: at least 8, and at most 128 buckets.
    const quint32 unique = static_cast<quint32>(m_strings.size());
    // For example, 100 strings give max(8, 1) = 8 per bucket, and 20000 give max(8, 157) = 157.
    const quint32 perBucket = std::max<quint32>(8, (unique + 127) / 128);
    struct Bucket {
        quint32 streamPosition;
        quint16 recordOffset;
    };
    std::vector<Bucket> buckets;

    // SST and CONTINUE bodies are cut by hand: a string's length and option
    // byte never split, and characters that spill into the next record follow
    // a fresh option byte there.
    std::vector<QByteArray> bodies(1);
    BiffBody counts;
    counts.u32(m_references).u32(unique);
    bodies.back() = counts.data();
    // This starts at the offset where the SST header will land, because the records are appended
    // after what the stream already holds; bucket positions are therefore absolute within this
    // stream.
    qsizetype recordStart = stream.size(); // stream offset of the current record
    auto startRecord = [&](const QByteArray& first) {
        // Moves recordStart past the finished record (4-byte header plus body), then opens the
        // next body with `first` as its first bytes.
        recordStart += 4 + bodies.back().size();
        bodies.push_back(first);
    };
    for (quint32 i = 0; i < unique; ++i) {
        const QString& s = m_strings.at(static_cast<qsizetype>(i));
        const bool compressed = fitsLatin1(s);
        const int charSize = compressed ? 1 : 2;
        // A new record is opened when the 3-byte length-and-option head plus one character would
        // not fit, so a head never ends a record; an empty string needs room only for its head.
        if (bodies.back().size() + 3 + (s.isEmpty() ? 0 : charSize) > BiffStream::kMaxRecordData)
            startRecord({});
        if (i % perBucket == 0) {
            // This is the head's offset from the start of its record, header included; EXTSST
            // stores it beside the absolute position.
            const auto offset = static_cast<quint16>(4 + bodies.back().size());
            buckets.push_back({static_cast<quint32>(recordStart + offset), offset});
        }
        BiffBody head;
        head.u16(static_cast<quint16>(s.size())).u8(compressed ? 0x00 : 0x01);
        bodies.back().append(head.data());
        qsizetype done = 0;
        for (;;) {
            // Only whole characters fit in the room, so a two-byte character is never split across
            // records.
            const qsizetype room = (BiffStream::kMaxRecordData - bodies.back().size()) / charSize;
            const qsizetype count = std::min(room, s.size() - done);
            appendChars(bodies.back(), s, done, count, compressed);
            done += count;
            if (done == s.size())
                break;
            // The continuation record starts with the string's option byte repeated, and the loop
            // then fills it.
            startRecord(QByteArray(1, compressed ? '\0' : '\1'));
        }
    }
    // No body exceeds kMaxRecordData, so record() emits exactly one record per body: SST for the
    // first and CONTINUE for the rest.
    for (size_t r = 0; r < bodies.size(); ++r)
        stream.record(r == 0 ? kSst : kContinue, bodies[r]);

    BiffBody ext;
    ext.u16(static_cast<quint16>(perBucket));
    for (const Bucket& b : buckets)
        ext.u32(b.streamPosition).u16(b.recordOffset).u16(0);
    stream.record(kExtSst, ext);
}

} // namespace spreadsheet::detail
