// Sample data: invented customers, products and orders drawn from a fixed pseudo-random sequence.
#include "samples.h"

#include <cstdint>
#include <string>

#include "host/core/date.h"
#include "tables.h"

namespace lessons {

namespace {

// Fills three related tables from one pseudo-random sequence, then indexes them. The generator is
// passed by reference from customers to products to orders, so each draw depends on how many came
// before it. Adding, removing or moving a draw changes the values after it, in the later tables
// too. Orders refer to customers and products by codes built from the same counts and the same
// helper, so the references match without reading the tables back.
constexpr int kCustomers = 300;
constexpr int kOrders = 2000;

// A small linear congruential generator: the same numbers on every machine.
class Dice {
 public:
  // Gives 0 to n - 1, and n must be above zero. The multiplication wraps modulo 2 to the 64th,
  // which unsigned arithmetic defines. The shift keeps the top 31 bits, as the low bits of such a
  // generator repeat after short periods.
  int below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((state_ >> 33) % uint64_t(n));
  }

 private:
  // A fixed start, so a second Dice would repeat the sequence from the beginning.
  uint64_t state_ = 19900601;
};

// The draws in customers() use the lengths of these lists as plain numbers: 40 last names, 24
// first names, 20 cities, 5 notes. A name added here is not drawn until its number is raised, and
// a shorter list needs a lower one to stay in bounds.
const char* const kLastNames[] = {
    "Adams",  "Baker",  "Carter", "Dalton", "Ellis",  "Fisher", "Garcia", "Hughes", "Ingram", "Jensen",
    "Keller", "Lawson", "Moreno", "Nolan",  "Olsen",  "Parker", "Quinn",  "Reyes",  "Sutton", "Turner",
    "Upton",  "Vance",  "Walsh",  "Young",  "Zimmer", "Brooks", "Chen",   "Duffy",  "Evans",  "Foster",
    "Grant",  "Hayes",  "Irwin",  "Jordan", "Kramer", "Lopez",  "Mason",  "Novak",  "Ortiz",  "Price"};
const char* const kFirstNames[] = {"Grace", "Henry", "Alice", "Oscar", "Maria", "Peter", "Nora",  "Frank",
                                   "Julia", "Simon", "Helen", "Victor", "Laura", "David", "Emma",  "Brian",
                                   "Clara", "Ethan", "Irene", "Louis", "Rosa",  "Tomas", "Wendy", "Carl"};
struct City {
  const char* name;
  const char* state;
};
const City kCities[] = {{"Springfield", "IL"}, {"Portland", "OR"}, {"Austin", "TX"},  {"Denver", "CO"},
                        {"Boston", "MA"},      {"Madison", "WI"},  {"Raleigh", "NC"}, {"Tucson", "AZ"},
                        {"Omaha", "NE"},       {"Albany", "NY"},   {"Dayton", "OH"},  {"Fresno", "CA"},
                        {"Salem", "OR"},       {"Tampa", "FL"},    {"Boise", "ID"},   {"Reno", "NV"},
                        {"Mobile", "AL"},      {"Akron", "OH"},    {"Provo", "UT"},   {"Eugene", "OR"}};
const char* const kNotes[] = {
    "Prefers deliveries in the morning.",
    "Pays by cheque at the end of each month.\r\nAsk for the accounts office.",
    "Long-standing customer; offer the spring catalogue first.",
    "Call before sending large orders: the loading dock is small.",
    "Asked for invoices in duplicate."};

struct Product {
  const char* descr;
  const char* category;
  double price;
};
// The position in this list sets the product number, so inserting in the middle renumbers those
// below. The longest descriptions have 25 characters and the field has 26.
const Product kProducts[] = {
    {"Claw hammer", "HARDWARE", 14.95},        {"Screwdriver set", "HARDWARE", 19.50},
    {"Adjustable wrench", "HARDWARE", 12.75},  {"Tape measure 5 m", "HARDWARE", 8.40},
    {"Cordless drill", "HARDWARE", 89.00},     {"Wood screws, box of 200", "HARDWARE", 6.25},
    {"Spirit level", "HARDWARE", 17.30},       {"Hand saw", "HARDWARE", 22.10},
    {"Garden hose 20 m", "GARDEN", 29.99},     {"Pruning shears", "GARDEN", 16.80},
    {"Watering can", "GARDEN", 9.95},          {"Flower pots, set of 6", "GARDEN", 11.40},
    {"Lawn rake", "GARDEN", 18.60},            {"Seed tray", "GARDEN", 3.75},
    {"Wheelbarrow", "GARDEN", 74.50},          {"Garden gloves", "GARDEN", 5.90},
    {"Ballpoint pens, box of 50", "OFFICE", 7.80}, {"Stapler", "OFFICE", 9.25},
    {"Ring binder", "OFFICE", 2.95},           {"Printer paper, 500 sheets", "OFFICE", 5.60},
    {"Desk lamp", "OFFICE", 27.40},            {"Filing cabinet", "OFFICE", 149.00},
    {"Calculator", "OFFICE", 12.20},           {"Sticky notes", "OFFICE", 1.95},
    {"Kettle", "KITCHEN", 24.99},              {"Chef's knife", "KITCHEN", 34.50},
    {"Cutting board", "KITCHEN", 13.25},       {"Mixing bowls, set of 3", "KITCHEN", 19.90},
    {"Frying pan", "KITCHEN", 29.40},          {"Toaster", "KITCHEN", 31.75},
    {"Tea towels, pack of 4", "KITCHEN", 6.60}, {"Measuring jug", "KITCHEN", 4.85}};

// Pads with zeros to the full width: 'C', 7 and 6 give "C00007". The digits must fit in width - 1,
// because the subtraction is unsigned. Equal widths make the codes sort as text in number order.
std::string code(char prefix, int n, int width) {
  std::string digits = std::to_string(n);
  return std::string(1, prefix) + std::string(size_t(width - 1) - digits.size(), '0') + digits;
}

host::Value day(int y, int m, int d) { return host::Value(host::Date{host::date::fromYmd(y, m, d)}); }

void customers(host::Runtime& rt, Dice& dice) {
  TableWriter t(rt, "CUSTOMER",
                {{"CUSTNO", "C", 6, 0}, {"LASTNAME", "C", 14, 0}, {"FIRSTNAME", "C", 10, 0},
                 {"CITY", "C", 14, 0}, {"STATE", "C", 2, 0}, {"SINCE", "D", 8, 0}, {"CREDIT", "N", 9, 2},
                 {"ACTIVE", "L", 1, 0}, {"NOTES", "M", 10, 0}});
  for (int i = 1; i <= kCustomers; ++i) {
    // Name and state come from one draw, so a city always gets its own state.
    const City& city = kCities[dice.below(20)];
    t.append();
    t.set("CUSTNO", host::Value(code('C', i, 6)));
    t.set("LASTNAME", host::Value(kLastNames[dice.below(40)]));
    t.set("FIRSTNAME", host::Value(kFirstNames[dice.below(24)]));
    t.set("CITY", host::Value(city.name));
    t.set("STATE", host::Value(city.state));
    // Years run from 1984 to 1994, all before the first order. Days stop at 28, which exists in
    // every month.
    t.set("SINCE", day(1984 + dice.below(11), 1 + dice.below(12), 1 + dice.below(28)));
    // Limits go from 500 to 10000 in steps of 500. The largest, 10000.00, takes eight of the nine
    // places.
    t.set("CREDIT", host::Value::number(double(500 * (1 + dice.below(20))), 9, 2));
    t.set("ACTIVE", host::Value(dice.below(6) != 0));
    // Customers 1, 6, 11 and so on get a note, 60 of the 300. The note is drawn only for them, so
    // changing this test also shifts the values of the customers that follow.
    if (i % 5 == 1) t.set("NOTES", host::Value::memo(kNotes[dice.below(5)]));
  }
  t.index("CUSTNO", "CUSTNO");
  // The case-folded key sorts by last name, then first name.
  t.index("CUSTNAME", "UPPER(LASTNAME+FIRSTNAME)");
}

void products(host::Runtime& rt, Dice& dice) {
  TableWriter t(rt, "PRODUCTS",
                {{"PRODNO", "C", 5, 0}, {"DESCR", "C", 26, 0}, {"CATEGORY", "C", 8, 0}, {"PRICE", "N", 8, 2},
                 {"STOCK", "N", 5, 0}, {"INFO", "M", 10, 0}});
  int n = 0;
  for (const Product& p : kProducts) {
    ++n;
    t.append();
    t.set("PRODNO", host::Value(code('P', n, 5)));
    t.set("DESCR", host::Value(p.descr));
    t.set("CATEGORY", host::Value(p.category));
    t.set("PRICE", host::Value::number(p.price, 8, 2));
    // Stock runs from 0 to 249, so some products can fall under the reorder mark of 20 named in
    // their text.
    t.set("STOCK", host::Value::number(double(dice.below(250)), 5, 0));
    t.set("INFO", host::Value::memo(std::string(p.descr) + ", from the " + p.category +
                                    " range.\r\nReorder when fewer than 20 are left."));
  }
  t.index("PRODNO", "PRODNO");
}

// Every order gets a customer number from 1 to 300 and a product number within the product list,
// so both codes exist in the other tables.
void orders(host::Runtime& rt, Dice& dice) {
  TableWriter t(rt, "ORDERS",
                {{"ORDERNO", "N", 6, 0}, {"CUSTNO", "C", 6, 0}, {"PRODNO", "C", 5, 0}, {"QTY", "N", 4, 0},
                 {"ODATE", "D", 8, 0}, {"PAID", "L", 1, 0}});
  int32_t start = host::date::fromYmd(1995, 1, 2);
  for (int i = 1; i <= kOrders; ++i) {
    t.append();
    t.set("ORDERNO", host::Value::number(double(100000 + i), 6, 0));
    t.set("CUSTNO", host::Value(code('C', 1 + dice.below(kCustomers), 6)));
    t.set("PRODNO", host::Value(code('P', 1 + dice.below(int(std::size(kProducts))), 5)));
    t.set("QTY", host::Value::number(double(1 + dice.below(12)), 4, 0));
    // Integer division puts six orders on a day, save at the ends: orders 1 to 5 fall on the start
    // date, 6 to 11 on the next day, and order 2000 comes 333 days after the start.
    t.set("ODATE", host::Value(host::Date{start + i / 6}));
    t.set("PAID", host::Value(dice.below(5) != 0));
  }
  t.index("ORDCUST", "CUSTNO");
  // DTOS gives year, month and day as digits in that order, so the text key sorts by date.
  t.index("ORDDATE", "DTOS(ODATE)");
}

}  // namespace

// The order of the three calls is part of the data, because each goes on drawing where the one
// before stopped.
void writeSamples(host::Runtime& rt) {
  Dice dice;
  customers(rt, dice);
  products(rt, dice);
  orders(rt, dice);
}

}  // namespace lessons
