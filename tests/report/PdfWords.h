/*
 * Runs pdftotext -bbox on a PDF into a temporary HTML file, then scans that file with one regular
 * expression: each page tag advances a page counter and each word tag becomes a PdfWord. findWords
 * then filters that list by exact text. On any failure pdfWords returns an empty list and fills
 * `error` when it is given, so callers must check the error and not just the list.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// Words of a PDF with their boxes, read with pdftotext -bbox (poppler-utils).
// Positions are converted from points to millimetres from the page's top-left.
struct PdfWord {
    // 1-based. The counter is raised at each page tag before that page's words, so the first
    // page's words carry 1.
    int page = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    QString text;
};

inline std::vector<PdfWord> pdfWords(const QString& pdf, QString* error = nullptr)
{
    std::vector<PdfWord> words;
    // The directory and the HTML in it are removed when `dir` goes out of scope, after the file
    // has been read.
    QTemporaryDir dir;
    const QString html = dir.path() + QStringLiteral("/words.html");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext failed: ") + p.errorString() + QString::fromLocal8Bit(p.readAllStandardError());
        return words;
    }
    QFile f(html);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no pdftotext output");
        return words;
    }
    const QString text = QString::fromUtf8(f.readAll());
    static const QRegularExpression re(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // One point is 1/72 inch, so 25.4/72 ≈ 0.3528 mm per point; a yMin of 56.69 pt becomes 20 mm.
    const double mm = 25.4 / 72.0;
    int page = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // The word text is entity-escaped in the HTML; these replacements bring back the four
        // characters pdftotext escapes.
        QString w = m.captured(5);
        w.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back({page, m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                         m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm, w});
    }
    return words;
}

// Words equal to `text`, in reading order.
inline std::vector<PdfWord> findWords(const std::vector<PdfWord>& words, const QString& text)
{
    std::vector<PdfWord> found;
    for (const PdfWord& w : words)
        if (w.text == text)
            found.push_back(w);
    return found;
}
