#pragma once

// The demo-data generator, shared by the files that fill its tables: the
// reference rows, parties, fleet, products and loads (DemoData.cpp), the
// road freight documents (DemoFreightDocuments.cpp) and their receivables
// (DemoReceivables.cpp). Each step draws from one random sequence in a fixed
// order, so the same options give the same rows.

#include "embedded/DemoNames.h"
#include "embedded/DemoRandom.h"
#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"

#include "db/embedded/SqliteConnection.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace embedded::demo {

using OptD = std::optional<double>;
using OptI = std::optional<long long>;

inline constexpr int kModelNfe = 3;  // "55"
inline constexpr int kModelCte = 4;  // "57"
inline constexpr int kCategoryFreight = 5;
inline constexpr int kOwnFleetCarrier = 1;  // the companies' own fleet, as a carrier

inline double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// `v` with `decimals` decimal places, as the nearest double to that decimal:
// what a server column NUMBER(p, decimals) gives back for it.
inline double roundTo(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// A moment at a whole second, as a DATE column holds it: the day count's
// time of day rounded to the nearest second.
inline double wholeSecond(double dayCount)
{
    const double day = std::floor(dayCount);
    return day + std::floor((dayCount - day) * 86400.0 + 0.5) / 86400.0;
}

// Cases that the first orders and items of the demo take in turn, so that
// even a small demo holds every one of them; later ones are drawn at random.
enum class OrderCase {
    Invoiced,
    TwoInvoices,
    NoInvoice,
    CancelledWithInvoice,
    InvoiceCancelledReissued,
    EmptyStateDivergence,
    EmptyStateNoDivergence,
    ZeroInvoiceTotal,
    NfeOtherIssuer,
    NoNfeRecord,
    CancelledNoInvoice
};
inline constexpr OrderCase kOrderScript[] = {OrderCase::Invoiced,
                                             OrderCase::Invoiced,
                                             OrderCase::TwoInvoices,
                                             OrderCase::NoInvoice,
                                             OrderCase::CancelledWithInvoice,
                                             OrderCase::InvoiceCancelledReissued,
                                             OrderCase::EmptyStateDivergence,
                                             OrderCase::EmptyStateNoDivergence,
                                             OrderCase::ZeroInvoiceTotal,
                                             OrderCase::NfeOtherIssuer,
                                             OrderCase::NoNfeRecord,
                                             OrderCase::CancelledNoInvoice};

enum class ItemCase {
    WeightKnown,
    WeightNull,
    WeightZeroShippedL,
    WeightZeroNotShipped,
    WeightZeroShippedN,
    UnitWeightZero,
    BoxWithRest,
    BoxExact,
    BoxLessThanOne,
    ShippedOther,
    NothingToInvoice
};
inline constexpr ItemCase kItemScript[] = {ItemCase::WeightKnown,        ItemCase::WeightNull,
                                           ItemCase::WeightZeroShippedL, ItemCase::WeightZeroNotShipped,
                                           ItemCase::WeightZeroShippedN, ItemCase::UnitWeightZero,
                                           ItemCase::BoxWithRest,        ItemCase::BoxExact,
                                           ItemCase::BoxLessThanOne,     ItemCase::ShippedOther,
                                           ItemCase::NothingToInvoice};

struct Customer {
    long long code;
    int city;
};
struct Vehicle {
    long long code;
    QString plate;
    bool fleetRecord;
    double capacity;
    long long driver;
};
struct Invoice {
    long long id;
    long long number;
    double value;
    bool cancelled;
};

class Generator {
public:
    Generator(db::SqliteConnection& conn, const DemoOptions& opt)
        : m_conn(conn), m_db(conn.raw()), m_opt(opt), m_rng(std::uint64_t(opt.seed) * 0x2545F4914F6CDD1Dull + 1),
          m_reference(opt.referenceDay > 0 ? std::floor(opt.referenceDay) : kDefaultReferenceDay)
    {}

    void run()
    {
        reference();
        parties();
        fleet();
        products();
        loads();
        freightDocuments();
    }

private:
    void progress(int percent)
    {
        if (m_opt.progress)
            m_opt.progress(percent);
    }

    long long entity(const QString& nome, const QString& fantasia, bool company, int city);

    const char* word(const char* const* list, int count) { return list[m_rng.between(0, count - 1)]; }
    QString personName();

    void reference();
    void parties();
    void fleet();
    void products();

    // ------------------------------------------------------------- loads

    void loads();
    void load(int index);
    double order(long long loadId, double day, long long company, const Customer& customer, int position, double scale,
                 std::vector<Invoice>& invoices);
    double item(long long orderId, ItemCase c, double scale);
    double orderWeight(long long orderId, bool cancelled);
    Invoice invoice(long long loadId, long long orderId, long long company, const Customer& customer, double day,
                    double value, const char* state, OptI reference, int nfeCase);
    void transportDocuments(long long loadId, long long company, long long carrier, double day, double freight,
                            const std::vector<Invoice>& invoices, int script);

    // ------------------------------------------------ freight documents

    void freightDocuments();
    void receivables(long long company, const Customer& customer, long long ctrc, int script, double day, double total,
                     long long freightInvoice);

    db::SqliteConnection& m_conn;
    sqlite3* m_db;
    const DemoOptions& m_opt;
    Rng m_rng;
    double m_reference;

    std::unique_ptr<RawStatement> m_entity, m_load, m_order, m_item, m_invoice, m_nfe, m_divergence, m_cte, m_cteLink;
    long long m_entityId = 0, m_orderId = 0, m_itemId = 0, m_invoiceId = 0, m_nfeId = 0, m_divergenceId = 0,
              m_cteId = 0, m_cteLinkId = 0;
    long long m_invoiceNumber[8] = {0, 100000, 200000, 300000, 400000, 500000, 600000, 700000};
    long long m_cteNumber = 30000;
    int m_orderCount = 0, m_itemCount = 0;
    std::vector<Customer> m_customers;
    std::vector<long long> m_carrierEntities;
    std::vector<double> m_carrierCapacity;  // kg, 0 when unknown; by carrier code - 1
    std::vector<double> m_carrierRate;      // the carrier's price level, 1 the market's
    std::vector<double> m_carrierRoute;     // the carrier's usual trip, km
    std::unique_ptr<RawStatement> m_orderWeight;
    std::vector<Vehicle> m_ownVehicles, m_thirdVehicles;
    std::vector<long long> m_loadInvoices;  // invoices of loads, for freight documents
    std::unique_ptr<RawStatement> m_title, m_titleLink;
    long long m_titleId = 0;
};

}  // namespace embedded::demo
