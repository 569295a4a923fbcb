#pragma once

// A raw job for a printer queue of the system's print spooler. The one
// OS-specific part of the kit: SpoolerSinkCups.cpp on Unix (libcups); a
// Windows build would supply the same class over the raw print spooler
// (OpenPrinter / StartDocPrinter with the "RAW" data type).

#include "ByteSink.h"

#include <memory>

namespace printkit {

class SpoolerSink final : public ByteSink {
public:
    // `printer` is a queue name; empty means the system's default queue.
    explicit SpoolerSink(QString printer);
    ~SpoolerSink() override;  // cancels a job begun and not finished

    SpoolerSink(const SpoolerSink&) = delete;
    SpoolerSink& operator=(const SpoolerSink&) = delete;

    bool begin(const QString& jobTitle) override;
    bool write(const QByteArray& bytes) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

private:
    struct Job;
    QString m_printer;
    QString m_error;
    std::unique_ptr<Job> m_job;
};

}  // namespace printkit
