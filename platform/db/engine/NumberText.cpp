#include "db/engine/NumberText.h"

#include <cmath>

namespace db {

QString numberToText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Plain digits for the magnitudes of money and quantities.
        if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-10) {
            s = QString::number(value, 'f', 10);
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
    }
    return s;
}

}  // namespace db
