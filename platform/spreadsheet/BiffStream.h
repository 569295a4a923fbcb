#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// BIFF8 record building blocks.
namespace spreadsheet::detail {

// Little-endian record body under construction.
class BiffBody {
public:
    BiffBody& u8(quint8 v);
    BiffBody& u16(quint16 v);
    BiffBody& u32(quint32 v);
    BiffBody& f64(double v);
    BiffBody& bytes(const QByteArray& b);
    // Unicode string with an 8-bit (`longLength` false) or 16-bit length, its
    // option byte, then the characters: one byte each when every character
    // fits in Latin-1, UTF-16LE otherwise.
    BiffBody& text(const QString& s, bool longLength);
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// A substream of records; bodies above the BIFF8 limit continue in CONTINUE
// records.
class BiffStream {
public:
    static constexpr int kMaxRecordData = 8224;

    void record(quint16 type, const QByteArray& body);
    void record(quint16 type, const BiffBody& body) { record(type, body.data()); }
    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    // Overwrites 4 bytes at `offset` (stream offsets known only later).
    void patch32(qsizetype offset, quint32 value);

private:
    QByteArray m_data;
};

// Shared string table: each distinct text once, referenced by index.
class SharedStrings {
public:
    quint32 add(const QString& s);
    // Appends SST (with CONTINUE records where it outgrows one record; a
    // string split across records repeats its option byte) and EXTSST.
    void write(BiffStream& stream) const;

private:
    QStringList m_strings;
    QHash<QString, quint32> m_index;
    quint32 m_references = 0;
};

} // namespace spreadsheet::detail
