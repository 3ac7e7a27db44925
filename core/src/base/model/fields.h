// A record's field list, stated once, and what the walks over it (the file writer and reader, the
// change log, the value forms, the invariant checks) need to tell a member that is a list from a
// single value.
//
// A record names each field once, as (name, type), in ZELBO_FIELDS:
//
//   struct Stock {
//     ZELBO_FIELDS(
//         (mat, std::string),
//         (qty, double))  // units in stock
//   };
//
// That declares the members in the order given, each at its zero value (`double qty{};`), and
// `template <class S, class V> static void fields(S& s, V&& v)`, which calls v("mat", s.mat),
// then v("qty", s.qty). The key is the member's name as a string literal, because the writer takes
// the key's length from the literal's type. The type is everything after the name, so a type
// with a comma in it needs no alias. `fields` takes the record as `S&` so that one list serves
// both the const visit of the writer and the mutable visit of the reader.
//
// ZELBO_FOR_EACH applies a macro to each of up to 40 arguments (State, all of a client's data,
// has 40 fields, the largest record 26; the reader's set of keys seen holds 64): ZELBO_FE_PICK
// counts the arguments by where they push the list of ZELBO_FE_n, and ZELBO_FE_n handles one and
// hands the rest to ZELBO_FE_(n-1). A list past 40 fails to compile; add ZELBO_FE_41 and a name in
// ZELBO_FE_PICK then.
//
// clang-format would pack a field list onto as few lines as fit, so the headers turn it off
// around their lists to keep one field a line.
//
// A member written beside the list would compile and never be saved, and be lost at the next
// start. So the list is checked against the record where the reader takes its keys
// (`fields_cover_members`): a record is an aggregate, which takes one initialiser a member, so its
// members are counted and compared with the list. Nothing is asked of a record for it. State is no
// aggregate; model/state.cpp compares its size with that of its fields and its derived members.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#define ZELBO_FIELDS(...)                                                         \
  ZELBO_FOR_EACH(ZELBO_MEMBER, __VA_ARGS__)                                       \
  static constexpr size_t kFieldCount = 0 ZELBO_FOR_EACH(ZELBO_ONE, __VA_ARGS__); \
  using FieldTypes = FieldTypeList<void ZELBO_FOR_EACH(ZELBO_TYPE, __VA_ARGS__)>; \
  template <class S, class V>                                                     \
  static void fields(S& s, V&& v) {                                               \
    ZELBO_FOR_EACH(ZELBO_VISIT, __VA_ARGS__)                                      \
  }

#define ZELBO_MEMBER(name, ...) __VA_ARGS__ name{};
#define ZELBO_VISIT(name, ...) v(#name, s.name);
#define ZELBO_ONE(name, ...) +1
#define ZELBO_TYPE(name, ...) , __VA_ARGS__

// The types of a record's fields in their order, after a `void` that lets the list start with a
// comma.
template <class... T>
struct FieldTypeList {};

// clang-format off
#define ZELBO_FOR_EACH(m, ...) \
  ZELBO_FE_PICK(__VA_ARGS__, \
      ZELBO_FE_40, ZELBO_FE_39, ZELBO_FE_38, ZELBO_FE_37, ZELBO_FE_36, ZELBO_FE_35, ZELBO_FE_34, \
      ZELBO_FE_33, ZELBO_FE_32, ZELBO_FE_31, ZELBO_FE_30, ZELBO_FE_29, ZELBO_FE_28, ZELBO_FE_27, \
      ZELBO_FE_26, ZELBO_FE_25, ZELBO_FE_24, ZELBO_FE_23, ZELBO_FE_22, ZELBO_FE_21, ZELBO_FE_20, \
      ZELBO_FE_19, ZELBO_FE_18, ZELBO_FE_17, ZELBO_FE_16, ZELBO_FE_15, ZELBO_FE_14, ZELBO_FE_13, \
      ZELBO_FE_12, ZELBO_FE_11, ZELBO_FE_10, ZELBO_FE_9, ZELBO_FE_8, ZELBO_FE_7, ZELBO_FE_6, \
      ZELBO_FE_5, ZELBO_FE_4, ZELBO_FE_3, ZELBO_FE_2, ZELBO_FE_1, unused)(m, __VA_ARGS__)
#define ZELBO_FE_PICK(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, \
    a18, a19, a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, \
    a36, a37, a38, a39, a40, name, ...) name
#define ZELBO_FE_1(m, x) m x
#define ZELBO_FE_2(m, x, ...) m x ZELBO_FE_1(m, __VA_ARGS__)
#define ZELBO_FE_3(m, x, ...) m x ZELBO_FE_2(m, __VA_ARGS__)
#define ZELBO_FE_4(m, x, ...) m x ZELBO_FE_3(m, __VA_ARGS__)
#define ZELBO_FE_5(m, x, ...) m x ZELBO_FE_4(m, __VA_ARGS__)
#define ZELBO_FE_6(m, x, ...) m x ZELBO_FE_5(m, __VA_ARGS__)
#define ZELBO_FE_7(m, x, ...) m x ZELBO_FE_6(m, __VA_ARGS__)
#define ZELBO_FE_8(m, x, ...) m x ZELBO_FE_7(m, __VA_ARGS__)
#define ZELBO_FE_9(m, x, ...) m x ZELBO_FE_8(m, __VA_ARGS__)
#define ZELBO_FE_10(m, x, ...) m x ZELBO_FE_9(m, __VA_ARGS__)
#define ZELBO_FE_11(m, x, ...) m x ZELBO_FE_10(m, __VA_ARGS__)
#define ZELBO_FE_12(m, x, ...) m x ZELBO_FE_11(m, __VA_ARGS__)
#define ZELBO_FE_13(m, x, ...) m x ZELBO_FE_12(m, __VA_ARGS__)
#define ZELBO_FE_14(m, x, ...) m x ZELBO_FE_13(m, __VA_ARGS__)
#define ZELBO_FE_15(m, x, ...) m x ZELBO_FE_14(m, __VA_ARGS__)
#define ZELBO_FE_16(m, x, ...) m x ZELBO_FE_15(m, __VA_ARGS__)
#define ZELBO_FE_17(m, x, ...) m x ZELBO_FE_16(m, __VA_ARGS__)
#define ZELBO_FE_18(m, x, ...) m x ZELBO_FE_17(m, __VA_ARGS__)
#define ZELBO_FE_19(m, x, ...) m x ZELBO_FE_18(m, __VA_ARGS__)
#define ZELBO_FE_20(m, x, ...) m x ZELBO_FE_19(m, __VA_ARGS__)
#define ZELBO_FE_21(m, x, ...) m x ZELBO_FE_20(m, __VA_ARGS__)
#define ZELBO_FE_22(m, x, ...) m x ZELBO_FE_21(m, __VA_ARGS__)
#define ZELBO_FE_23(m, x, ...) m x ZELBO_FE_22(m, __VA_ARGS__)
#define ZELBO_FE_24(m, x, ...) m x ZELBO_FE_23(m, __VA_ARGS__)
#define ZELBO_FE_25(m, x, ...) m x ZELBO_FE_24(m, __VA_ARGS__)
#define ZELBO_FE_26(m, x, ...) m x ZELBO_FE_25(m, __VA_ARGS__)
#define ZELBO_FE_27(m, x, ...) m x ZELBO_FE_26(m, __VA_ARGS__)
#define ZELBO_FE_28(m, x, ...) m x ZELBO_FE_27(m, __VA_ARGS__)
#define ZELBO_FE_29(m, x, ...) m x ZELBO_FE_28(m, __VA_ARGS__)
#define ZELBO_FE_30(m, x, ...) m x ZELBO_FE_29(m, __VA_ARGS__)
#define ZELBO_FE_31(m, x, ...) m x ZELBO_FE_30(m, __VA_ARGS__)
#define ZELBO_FE_32(m, x, ...) m x ZELBO_FE_31(m, __VA_ARGS__)
#define ZELBO_FE_33(m, x, ...) m x ZELBO_FE_32(m, __VA_ARGS__)
#define ZELBO_FE_34(m, x, ...) m x ZELBO_FE_33(m, __VA_ARGS__)
#define ZELBO_FE_35(m, x, ...) m x ZELBO_FE_34(m, __VA_ARGS__)
#define ZELBO_FE_36(m, x, ...) m x ZELBO_FE_35(m, __VA_ARGS__)
#define ZELBO_FE_37(m, x, ...) m x ZELBO_FE_36(m, __VA_ARGS__)
#define ZELBO_FE_38(m, x, ...) m x ZELBO_FE_37(m, __VA_ARGS__)
#define ZELBO_FE_39(m, x, ...) m x ZELBO_FE_38(m, __VA_ARGS__)
#define ZELBO_FE_40(m, x, ...) m x ZELBO_FE_39(m, __VA_ARGS__)
// clang-format on

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};

template <class T>
class RecordList;
template <class T>
struct is_record_list : std::false_type {};
template <class T>
struct is_record_list<RecordList<T>> : std::true_type {};

// Stands for an initialiser of any member; never made, only named in the counting below.
struct AnyMember {
  template <class T>
  operator T() const;
};

// How many members the aggregate R has: the most initialisers it takes.
template <class R, class... Taken>
constexpr size_t member_count() {
  if constexpr (requires { R{Taken{}..., AnyMember{}}; })
    return member_count<R, Taken..., AnyMember>();
  else
    return sizeof...(Taken);
}

// Whether the field list of R names every member R has.
template <class R>
constexpr bool fields_cover_members() {
  if constexpr (std::is_aggregate_v<R>)
    return member_count<R>() == R::kFieldCount;
  else
    return true;  // State, whose own check is in model/state.cpp
}
