// A synthetic client for the benchmarks: about 20,000 journal entries of 4 lines each and a few
// thousand logistics documents, with the texts and amounts a simulated client holds. Built the
// same way every run, so figures compare across runs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "model/fields.h"
#include "model/state.h"

inline State bench_client() {
  State s;
  s.version = 1;
  s.client = "100";
  s.client_name = "Cliente dimostrativo";
  s.created = "2025-01-02";
  s.modules = {"FI", "CO", "MM", "SD", "PP", "PSM", "HCM", "GR"};
  for (const char* code : {"1010", "1020", "1030"}) {
    Company c{code, "Azienda", "IT", "Milano", "EUR", code, code, code, false, 0.22};
    s.companies.push_back(c);
  }
  for (int i = 0; i < 60; ++i) {
    GlAccount a;
    a.id = std::to_string(11000000 + i * 1000);
    a.text = "Conto " + std::to_string(i);
    a.typ = i % 3 ? "PL" : "BS";
    s.gl.push_back(a);
  }
  for (int i = 0; i < 400; ++i) {
    Bp b;
    b.id = std::to_string(10100000 + i);
    b.name = "Partner S.p.A. " + std::to_string(i);
    b.cust = i % 2 == 0;
    b.supp = !b.cust;
    b.city = "Torino";
    b.street = "Via Roma " + std::to_string(i);
    b.iban = "IT60X0542811101000000123456";
    b.terms = 30;
    b.credit_limit = 50000;
    s.bps.push_back(b);
  }
  for (int i = 0; i < 20000; ++i) {
    JDoc d;
    d.company = s.companies[i % 3].code;
    d.doc = std::to_string(100000000 + i);
    d.year = 2025;
    d.typ = i % 4 ? "KR" : "SA";
    d.pdate = d.ddate = "2025-03-14";
    d.text = "Fattura fornitore " + std::to_string(i);
    d.curr = "EUR";
    d.rate = 1.0;
    d.user = "SIMULATOR";
    d.src = "FB60";
    double amt = 100.0 + (i % 977) * 13.37;
    for (int l = 0; l < 4; ++l) {
      Line ln;
      ln.gl = s.gl[(i + l) % s.gl.size()].id;
      ln.amt = ln.amt_dc = (l < 2 ? amt : -amt);
      if (l == 0) ln.bp = s.bps[i % s.bps.size()].id;
      if (l == 1) ln.cc = "1101";
      if (l == 2) ln.tax = "V1";
      ln.text = "riga";
      d.lines.push_back(ln);
    }
    s.journal.push_back(std::move(d));
  }
  for (int i = 0; i < 2000; ++i) {
    Po p;
    p.id = std::to_string(4500000000 + i);
    p.supp = s.bps[(i * 2 + 1) % s.bps.size()].id;
    p.company = "1010";
    p.date = "2025-02-01";
    p.curr = "EUR";
    for (int k = 0; k < 2; ++k) {
      PoItem it;
      it.item = std::to_string((k + 1) * 10);
      it.mat = "RM10" + std::to_string(k);
      it.qty = 10 + k;
      it.price = 12.5;
      it.plant = "1010";
      it.sloc = "0001";
      it.tax = "V1";
      p.items.push_back(it);
    }
    s.pos.push_back(p);
    MatDoc m;
    m.id = std::to_string(5000000000 + i);
    m.year = 2025;
    m.date = "2025-02-03";
    m.mvt = "101";
    m.fi_doc = "1010/" + std::to_string(500000000 + i);
    m.items.push_back({"RM100", "1010", "0001", 10, 125, p.id, "10", "", "", "", ""});
    s.matdocs.push_back(m);
    So so;
    so.id = std::to_string(1000 + i);
    so.cust = s.bps[(i * 2) % s.bps.size()].id;
    so.items.push_back({"10", "FG100", 3, 99.9, 0, 299.7, 65.93, 3, 3});
    s.sos.push_back(so);
  }
  for (int i = 0; i < 200; ++i) s.numbers["JE/1010/2025/K" + std::to_string(i)] = 100000000 + i;
  s.csrf = "0123456789abcdef";
  for (int i = 0; i < 400; ++i)
    s.log.push_back({"2025-03-14T10:00:00", "STUDENT", "FB50", "Documento registrato"});
  return s;
}

namespace bench_detail {
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

template <class T>
nlohmann::ordered_json tree(const T& v) {
  if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T>) {
    return v;
  } else if constexpr (std::is_same_v<T, std::pair<std::string, double>>) {
    return nlohmann::ordered_json::array({v.first, v.second});
  } else if constexpr (std::is_same_v<T, Counters>) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    v.for_each([&](const std::string& k, uint64_t n) { o[k] = n; });
    return o;
  } else if constexpr (is_vector<T>::value || is_record_list<T>::value) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& e : v) a.push_back(tree(e));
    return a;
  } else {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    int index = 0;
    T::fields(v, [&](const char* key, const auto& field) {
      using F = std::decay_t<decltype(field)>;
      bool skip = false;
      if constexpr (std::is_same_v<T, Line>) {
        if constexpr (std::is_same_v<F, std::string>) skip = index >= 3 && field.empty();
        if constexpr (std::is_same_v<F, double>) skip = index >= 3 && field == 0.0;
      }
      ++index;
      if (!skip) o[key] = tree(field);
    });
    return o;
  }
}
}  // namespace bench_detail

// The same content as the client file, built as a document tree (for comparison only).
inline nlohmann::ordered_json state_as_tree(const State& s) { return bench_detail::tree(s); }
