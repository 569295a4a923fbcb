#pragma once

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a program run by a test left: its exit code and both outputs.
struct ProgramRun {
    int code = -1;
    QString out, err;
    bool killed = false;  // ended by a signal, not by exiting
};

struct RunOptions {
    QMap<QString, QString> env;  // added to (or replacing in) the test's own environment
    int waitMs = 300000;         // then the program is killed and the run reads "did not finish"
    QString stdoutFile;          // when given, receives the standard output instead
};

// Runs `program` to its end on the offscreen platform.
inline ProgramRun runProgram(const QString& program, const QStringList& args, const RunOptions& options = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto it = options.env.begin(); it != options.env.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    if (!options.stdoutFile.isEmpty())
        p.setStandardOutputFile(options.stdoutFile);
    p.start(program, args);
    if (!p.waitForFinished(options.waitMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "did not finish", false};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()),
            p.exitStatus() == QProcess::CrashExit};
}

// A file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
