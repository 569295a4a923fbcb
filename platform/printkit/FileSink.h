#pragma once

#include "ByteSink.h"

#include "fileio/ReplacingFile.h"

namespace printkit {

// Writes the stream to a file through a save-then-rename file: an earlier
// file of that name stays intact unless finish succeeds, and only an absent
// or writable regular file is replaced (see fileio::ReplacingFile).
class FileSink final : public ByteSink {
public:
    explicit FileSink(const QString& path);
    ~FileSink() override;

    bool begin(const QString& jobTitle) override;
    bool write(const QByteArray& bytes) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

private:
    bool fail(const QString& step);

    fileio::ReplacingFile m_file;
    QString m_error;
};

}  // namespace printkit
