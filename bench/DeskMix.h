#pragma once

// One desk's work, as a user at the consultation and freight screens does
// it, on the session's "Data_Base": the five kinds of operation the desks
// benchmark times.

#include <QString>

#include <functional>

namespace bench {

enum class DeskOp { Consulta, Pesquisa, Fretes, Painel, Repasse };
inline constexpr int kDeskOps = 5;

// The operations' names in the printed table.
const char* deskOpName(DeskOp op);

class DeskMix {
public:
    // `desk` numbers the desk (from 0): it spreads the documents printed and
    // the carriers searched over the desks.
    explicit DeskMix(int desk);

    // Runs one operation to its end (every row fetched, every page placed).
    // Throws what the library throws.
    void run(DeskOp op);

private:
    void consulta();
    void pesquisa();
    void fretes();
    void painel();
    void repasse();

    int m_desk;
    long long m_round = 0;
    QString m_stream;  // the ESC/P file of the last print run
};

}  // namespace bench
