#pragma once

#include "ProgramRun.h"

#include <QDate>
#include <QDir>

#include <functional>

#include <gtest/gtest.h>

// Runs the consultation of the last year and both print layouts on the
// databases `original` and `copy`, writing into `outDir`, and expects the
// same bytes from both: what a backup's round trip must keep. `run` runs
// velor with the given arguments.
inline void expectSameFiles(const QString& original, const QString& copy, const QString& outDir,
                            const std::function<ProgramRun(const QStringList&)>& run)
{
    const QDate today = QDate::currentDate();
    const QString from = today.addYears(-1).toString("dd/MM/yyyy"), to = today.toString("dd/MM/yyyy");
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"a year of loads", {"consulta", "--empresa", "0", "--de", from, "--ate", to, "--csv"}},
        {"varzelo text", {"imprimir", "--layout", "varzelo", "--ctrc", "345,1003", "--empresa", "1", "--texto"}},
        {"tombelha ESC/P", {"imprimir", "--layout", "tombelha", "--ctrc", "345,1003", "--empresa", "1", "--escp"}},
    };
    for (const auto& c : cases) {
        QByteArray outputs[2];
        const QString dbs[2] = {original, copy};
        for (int i = 0; i < 2; ++i) {
            const QString file = QDir(outDir).filePath(QString("saida%1").arg(i));
            const ProgramRun r = run(QStringList{c.args.front(), "--db", dbs[i]} + c.args.mid(1) + QStringList{file});
            ASSERT_EQ(r.code, 0) << c.name << ": " << r.err.toStdString();
            outputs[i] = fileBytes(file);
        }
        EXPECT_GT(outputs[0].size(), 100) << c.name;
        EXPECT_EQ(outputs[1], outputs[0]) << c.name;
    }
}
