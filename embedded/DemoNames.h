#pragma once

// Word lists of the demo-data generator: Brazilian places, names and goods.

namespace embedded::demo {

struct City {
    const char* name;
    const char* uf;
    int ibge;
    const char* cepPrefix;
};
extern const City kCities[];
extern const int kCityCount;

struct Company {
    const char* name;
    const char* fantasia;
    int city;  // index into kCities
};
extern const Company kCompanies[];
extern const int kCompanyCount;

extern const char* const kRegions[];
extern const int kRegionCount;

extern const char* const kBusinessKinds[];
extern const int kBusinessKindCount;
extern const char* const kSurnames[];
extern const int kSurnameCount;
extern const char* const kFirstNames[];
extern const int kFirstNameCount;
extern const char* const kStreets[];
extern const int kStreetCount;
extern const char* const kSuffixes[];
extern const int kSuffixCount;
extern const char* const kCarrierWords[];
extern const int kCarrierWordCount;
extern const char* const kFarmNames[];
extern const int kFarmNameCount;

// A product sold by weight (kg) or a packaged unit that is also sold in
// boxes of `box` units (box 0: no box product).
struct Product {
    const char* name;
    bool byWeight;
    double unitWeight;  // kg per unit (net)
    double price;       // per kg or per unit
    int box;
};
extern const Product kProducts[];
extern const int kProductCount;

struct FleetType {
    const char* name;
    double capacity;  // kg
};
extern const FleetType kFleetTypes[];
extern const int kFleetTypeCount;
extern const char* const kBrands[];
extern const char* const kModels[];  // one per brand
extern const int kBrandCount;

} // namespace embedded::demo
