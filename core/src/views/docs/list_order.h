// Which end of a record list a listing starts from: the order records were added in, or the
// newest first (documents, which a student looks for among the latest).
#pragma once

inline constexpr bool kNewestFirst = true;
inline constexpr bool kListOrder = false;
