// What the walks over a record's `fields` list (the file writer and reader, the value forms, the
// invariant checks) need to tell a member that is a list from a single value.
#pragma once

#include <type_traits>
#include <vector>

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
