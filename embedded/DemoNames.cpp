/*
 * Defines the fixed tables that the demo-data generator draws names, places, companies, products
 * and vehicles from. Each table is paired with a count computed from the array itself, so callers
 * in other files, which see only arrays of unknown bound, can stay in range. Including the header
 * first matters: its extern declarations give these namespace-scope const objects external
 * linkage, which const definitions alone would not have. Entries are read by position, so
 * reordering a table changes which value a given index yields.
 */
#include "embedded/DemoNames.h"

namespace embedded::demo {

// The fields are name, uf, ibge and cepPrefix, in declaration order. kCompanies refers to cities
// by position, so inserting or reordering entries here moves companies to other cities. Every uf
// used here has an entry in the area-code table of phone().
const City kCities[] = {
    {"Cuiabá", "MT", 5103403, "780"},        {"Rondonópolis", "MT", 5107602, "787"},
    {"Campo Grande", "MS", 5002704, "790"},  {"Dourados", "MS", 5003702, "798"},
    {"Goiânia", "GO", 5208707, "740"},       {"Anápolis", "GO", 5201108, "750"},
    {"Uberlândia", "MG", 3170206, "384"},    {"Belo Horizonte", "MG", 3106200, "301"},
    {"Londrina", "PR", 4113700, "860"},      {"Curitiba", "PR", 4106902, "800"},
    {"Maringá", "PR", 4115200, "870"},       {"São Paulo", "SP", 3550308, "010"},
    {"Campinas", "SP", 3509502, "130"},      {"Ribeirão Preto", "SP", 3543402, "140"},
    {"Presidente Prudente", "SP", 3541406, "190"}, {"Rio de Janeiro", "RJ", 3304557, "200"},
    {"Niterói", "RJ", 3303302, "240"},       {"Vitória", "ES", 3205309, "290"},
    {"Salvador", "BA", 2927408, "400"},      {"Brasília", "DF", 5300108, "700"},
    {"Porto Velho", "RO", 1100205, "768"},   {"Palmas", "TO", 1721000, "770"},
    {"Chapecó", "SC", 4204202, "898"},       {"Porto Alegre", "RS", 4314902, "900"},
};
// Dividing the whole array's size by one element's size gives 24. This works only here, where the
// array's bound is known.
const int kCityCount = int(sizeof kCities / sizeof kCities[0]);

// The third field is an index into kCities and must stay below kCityCount. Here 0 is Cuiabá, 2
// Campo Grande, 4 Goiânia, 6 Uberlândia and 8 Londrina, each matching the trade name beside it.
const Company kCompanies[] = {
    {"Frigorífico Varzelo Ltda", "Varzelo Cuiabá", 0},
    {"Varzelo Alimentos S.A.", "Varzelo Campo Grande", 2},
    {"Tombelha Carnes e Derivados Ltda", "Tombelha Goiânia", 4},
    {"Distribuidora Tombelha de Alimentos Ltda", "Tombelha Uberlândia", 6},
    {"Varzelo Comércio de Carnes Ltda", "Varzelo Londrina", 8},
};
const int kCompanyCount = int(sizeof kCompanies / sizeof kCompanies[0]);

const char* const kRegions[] = {"Grande São Paulo", "Interior Paulista", "Triângulo Mineiro", "Norte do Paraná",
                                "Baixada Cuiabana", "Centro-Oeste",      "Rio de Janeiro",    "Sul",
                                "Nordeste",         "Distrito Federal"};
const int kRegionCount = int(sizeof kRegions / sizeof kRegions[0]);

const char* const kBusinessKinds[] = {"Supermercado", "Açougue",      "Casa de Carnes", "Mercado",
                                      "Churrascaria", "Restaurante",  "Distribuidora",  "Empório",
                                      "Frigorífico",  "Atacadão",     "Mercearia",      "Padaria e Mercearia"};
const int kBusinessKindCount = int(sizeof kBusinessKinds / sizeof kBusinessKinds[0]);

const char* const kSurnames[] = {"Silva",    "Santos",  "Oliveira", "Souza",    "Pereira",  "Lima",
                                 "Carvalho", "Ferreira", "Rodrigues", "Almeida", "Costa",    "Gomes",
                                 "Ribeiro",  "Martins", "Araújo",   "Barbosa",  "Rocha",    "Dias",
                                 "Moreira",  "Cardoso", "Teixeira", "Correia",  "Mendes",   "Nogueira",
                                 "Conceição", "Batista", "Freitas", "Campos",   "Vieira",   "Monteiro"};
const int kSurnameCount = int(sizeof kSurnames / sizeof kSurnames[0]);

const char* const kFirstNames[] = {"José",    "João",    "Antônio", "Francisco", "Carlos",  "Paulo",
                                   "Pedro",   "Lucas",   "Luiz",    "Marcos",    "Luís",    "Gabriel",
                                   "Rafael",  "Daniel",  "Marcelo", "Bruno",     "Eduardo", "Felipe",
                                   "Rodrigo", "Sebastião", "Valdir", "Geraldo",  "Adriano", "Márcio"};
const int kFirstNameCount = int(sizeof kFirstNames / sizeof kFirstNames[0]);

const char* const kStreets[] = {"Rua das Palmeiras", "Avenida Brasil",       "Rua XV de Novembro",
                                "Avenida Getúlio Vargas", "Rua Sete de Setembro", "Rua Tiradentes",
                                "Avenida Rio Branco", "Rua Marechal Deodoro", "Rodovia BR-163, Km 12",
                                "Avenida Goiás",     "Rua São Paulo",        "Avenida Dom Pedro II",
                                "Rua Barão do Rio Branco", "Avenida Mato Grosso", "Rua dos Andradas"};
const int kStreetCount = int(sizeof kStreets / sizeof kStreets[0]);

const char* const kSuffixes[] = {"Ltda", "ME", "EIRELI", "Ltda - EPP", "S.A."};
const int kSuffixCount = int(sizeof kSuffixes / sizeof kSuffixes[0]);

const char* const kCarrierWords[] = {"Transportes Rodoviários", "Logística", "Transportadora",
                                     "Cargas e Encomendas",     "Transportes Frigoríficos", "Expresso"};
const int kCarrierWordCount = int(sizeof kCarrierWords / sizeof kCarrierWords[0]);

const char* const kFarmNames[] = {"Fazenda Santa Rita",     "Sítio Boa Esperança", "Fazenda Três Irmãos",
                                  "Fazenda São Sebastião",  "Estância Bela Vista", "Fazenda Água Limpa",
                                  "Fazenda Santa Helena",   "Sítio São José",      "Fazenda Nossa Senhora Aparecida",
                                  "Fazenda Paraíso",        "Fazenda Recanto Verde", "Fazenda Campo Alegre"};
const int kFarmNameCount = int(sizeof kFarmNames / sizeof kFarmNames[0]);

// The fields are name, byWeight, unitWeight, price and box. Items sold by weight carry unitWeight
// 1 and box 0, and their price is per kg. Packaged items carry net kg per unit and a price per
// unit. For example, a box of Hambúrguer Bovino 672g holds 12 units, 12 × 0.672 = 8.064 kg. The
// last two packaged items have box 0, so they have no box product.
const Product kProducts[] = {
    {"Picanha Bovina Resfriada", true, 1, 69.90, 0},       {"Alcatra Bovina Resfriada", true, 1, 42.50, 0},
    {"Contrafilé Bovino Resfriado", true, 1, 45.90, 0},    {"Fraldinha Bovina Resfriada", true, 1, 38.90, 0},
    {"Costela Bovina Congelada", true, 1, 22.90, 0},       {"Acém Bovino Congelado", true, 1, 27.50, 0},
    {"Patinho Bovino Resfriado", true, 1, 36.90, 0},       {"Coxão Mole Bovino", true, 1, 37.90, 0},
    {"Maminha Bovina Resfriada", true, 1, 44.90, 0},       {"Cupim Bovino Congelado", true, 1, 34.90, 0},
    {"Lombo Suíno Congelado", true, 1, 21.90, 0},          {"Pernil Suíno Congelado", true, 1, 17.90, 0},
    {"Costelinha Suína Congelada", true, 1, 23.50, 0},     {"Frango Inteiro Congelado", true, 1, 9.90, 0},
    {"Coxa e Sobrecoxa de Frango", true, 1, 11.50, 0},     {"Filé de Peito de Frango", true, 1, 18.90, 0},
    {"Linguiça Toscana", true, 1, 16.90, 0},               {"Toucinho Suíno", true, 1, 12.90, 0},
    {"Hambúrguer Bovino 672g", false, 0.672, 18.50, 12},   {"Salsicha Hot Dog 3kg", false, 3.0, 32.90, 6},
    {"Linguiça Calabresa 2,5kg", false, 2.5, 47.50, 6},    {"Mortadela Bologna 1kg", false, 1.0, 14.90, 12},
    {"Presunto Cozido 3,5kg", false, 3.5, 89.90, 4},       {"Salame Italiano 400g", false, 0.4, 21.90, 24},
    {"Bacon em Manta 1kg", false, 1.0, 34.90, 10},         {"Apresuntado 3kg", false, 3.0, 52.90, 6},
    {"Almôndega Bovina 1kg", false, 1.0, 19.90, 12},       {"Kibe Congelado 1kg", false, 1.0, 17.50, 12},
    {"Carne Seca Dianteiro 500g", false, 0.5, 24.90, 0},   {"Charque Bovino 1kg", false, 1.0, 36.90, 0},
};
// 30 products: 18 sold by weight first, then 12 packaged.
const int kProductCount = int(sizeof kProducts / sizeof kProducts[0]);

// Capacity is in kg: the VUC Refrigerado takes 3500 against 27000 for the Carreta Baú Frigorífico.
const FleetType kFleetTypes[] = {
    {"Caminhão Toco Baú Frigorífico", 7000},  {"Caminhão Truck Baú Frigorífico", 14000},
    {"Carreta Baú Frigorífico", 27000},      {"Bitruck Baú Frigorífico", 19000},
    {"VUC Refrigerado", 3500},               {"Carreta Boiadeira", 25000},
};
const int kFleetTypeCount = int(sizeof kFleetTypes / sizeof kFleetTypes[0]);

// kModels is parallel to kBrands: kModels[i] is the model for kBrands[i], and both hold six
// entries.
const char* const kBrands[] = {"Volvo", "Scania", "Mercedes-Benz", "Volkswagen", "Iveco", "DAF"};
const char* const kModels[] = {"FH 540", "R 450", "Atego 2426", "Constellation 24.280", "Tector 240E28", "XF 480"};
// Only kBrands is counted, so the two arrays must grow together for every index below kBrandCount
// to stay valid in kModels.
const int kBrandCount = int(sizeof kBrands / sizeof kBrands[0]);

} // namespace embedded::demo
