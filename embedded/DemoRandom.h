#pragma once

// Deterministic random numbers and Brazilian document numbers for the demo
// data. Same seed, same sequence on every platform (no std distributions,
// whose algorithms differ between standard libraries).

#include <QString>

#include <cstdint>

namespace embedded::demo {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()  // splitmix64
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform integer in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    // Uniform real in [0, 1).
    double real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * real(); }
    bool chance(double p) { return real() < p; }

private:
    std::uint64_t m_state;
};

// "12.345.678/0001-95" with valid check digits.
QString cnpj(Rng& rng);
// "123.456.789-09" with valid check digits.
QString cpf(Rng& rng);
// 44-digit access key of an electronic document with its check digit.
QString accessKey(Rng& rng, int ufCode, int year, int month, const QString& cnpjDigits, int model, int serie,
                  long long number);
// Mercosul plate "ABC1D23".
QString plate(Rng& rng);
QString phone(Rng& rng, const QString& uf);
QString digitsOf(const QString& s);

} // namespace embedded::demo
