#pragma once

// Where a printer byte stream goes: a printer queue or a file.

#include <QByteArray>
#include <QString>

namespace printkit {

// One job's worth of bytes. begin, then any number of write, then finish;
// every step returns false on failure and leaves the reason in errorString().
// A sink destroyed between a successful begin and finish discards the job
// (the printer queue cancels it, a file keeps its previous contents).
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool begin(const QString& jobTitle) = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    virtual bool finish() = 0;
    virtual QString errorString() const = 0;
};

// Sends a whole stream through a sink. On any failure the job is abandoned
// through the sink's discard path and the reason goes to *error.
bool sendToSink(ByteSink& sink, const QString& jobTitle, const QByteArray& bytes, QString* error);

}  // namespace printkit
