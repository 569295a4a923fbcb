/*
 * Builds Brazilian document numbers, vehicle plates and phone numbers from an Rng, so the same
 * seed yields the same strings. cnpj, cpf and accessKey append check digits from mod11Digit,
 * computed over the digits built so far. Draws happen in a fixed order, so adding a call shifts
 * all later output.
 */
#include "embedded/DemoRandom.h"

namespace embedded::demo {

namespace {

// Weights run from the rightmost digit leftward, starting at firstWeight and wrapping back to 2
// after maxWeight. A remainder of 0 or 1 gives digit 0. For "12" with weights 2 and 9: 2×2 + 1×3 =
// 7, and 11 − 7 = 4.
int mod11Digit(const QString& digits, int firstWeight, int maxWeight)
{
    int sum = 0, w = firstWeight;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits.at(i).unicode() - '0') * w;
        w = w == maxWeight ? 2 : w + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

QString randomDigits(Rng& rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + rng.between(0, 9));
    return s;
}

} // namespace

QString cnpj(Rng& rng)
{
    // Eight random digits plus 0001 make the 12 digits the first check digit covers. The second
    // covers those 12 plus the first.
    QString d = randomDigits(rng, 8) + QStringLiteral("0001");
    d += QChar(u'0' + mod11Digit(d, 2, 9));
    d += QChar(u'0' + mod11Digit(d, 2, 9));
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString cpf(Rng& rng)
{
    QString d = randomDigits(rng, 9);
    d += QChar(u'0' + mod11Digit(d, 2, 11));
    d += QChar(u'0' + mod11Digit(d, 2, 11));
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QString accessKey(Rng& rng, int ufCode, int year, int month, const QString& cnpjDigits, int model, int serie,
                  long long number)
{
    // The fields total 2+2+2+14+2+3+9+9 = 43 digits, and the check digit makes 44. number must fit
    // in nine digits, because arg pads but never truncates.
    QString k = QStringLiteral("%1%2%3%4%5%6%7%8")
                    .arg(ufCode, 2, 10, QChar(u'0'))
                    .arg(year % 100, 2, 10, QChar(u'0'))
                    .arg(month, 2, 10, QChar(u'0'))
                    .arg(cnpjDigits.left(14), 14, QChar(u'0'))
                    .arg(model, 2, 10, QChar(u'0'))
                    .arg(serie, 3, 10, QChar(u'0'))
                    .arg(number, 9, 10, QChar(u'0'))
                    .arg(QStringLiteral("1") + randomDigits(rng, 8));
    k += QChar(u'0' + mod11Digit(k, 2, 9));
    return k;
}

QString plate(Rng& rng)
{
    auto letter = [&] { return QChar(u'A' + rng.between(0, 25)); };
    return QString() + letter() + letter() + letter() + QChar(u'0' + rng.between(0, 9)) + letter()
           + QChar(u'0' + rng.between(0, 9)) + QChar(u'0' + rng.between(0, 9));
}

QString phone(Rng& rng, const QString& uf)
{
    static const struct {
        const char* uf;
        int ddd;
    } ddds[] = {{"MT", 65}, {"MS", 67}, {"GO", 62}, {"MG", 34}, {"PR", 43}, {"SP", 11}, {"RJ", 21}, {"ES", 27},
                {"BA", 71}, {"DF", 61}, {"RO", 69}, {"TO", 63}, {"SC", 49}, {"RS", 51}};
    // A uf missing from the table, including an empty one, falls back to area code 11.
    int ddd = 11;
    for (const auto& d : ddds)
        if (uf == QLatin1String(d.uf))
            ddd = d.ddd;
    return QStringLiteral("(%1) 3%2-%3")
        .arg(ddd)
        .arg(rng.between(100, 999))
        .arg(rng.between(0, 9999), 4, 10, QChar(u'0'));
}

QString digitsOf(const QString& s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace embedded::demo
