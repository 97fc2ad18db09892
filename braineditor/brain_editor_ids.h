// Control ids of the Brain editor window. Node row k (1..9) holds the label
// 4k - 3, the node number box 4k - 2, the label 4k - 1 and the cell box 4k.
#pragma once

namespace nne {

inline constexpr int NodeBox(int k) { return 4 * k - 2; }
inline constexpr int NodeCellBox(int k) { return 4 * k; }

enum Id : int {
  kUp = 101,
  kDown = 102,
  kGoToCell = 103,
  kActivate = 104,
  kInputCode = 201,
  kFileLabel = 203,
  kCellAction = 205,
  kEmotion = 207,
  kCellNumber = 209,
  kAdd = 210,
  kTrain = 212,
  kUpdate = 213,
  kInOutToTrain = 214,
  kClearCell = 215,
  kOutputCode = 217,
  kVersion = 219,
  kTrainingText = 221,
  kWord = 223,
  kFind = 224,
  kScore = 225,
  kGenerations = 226,
  kMaxGenerations = 227,
  kTags = 228,
  kPreviousInput = 230,
  kGoToNumber = 231,
  kStatus = 233,
  kMode = 241,      // fields 1 to 4: 241 to 244
  kKeyword = 245,   // fields 5 to 12: 245 to 252
  kField10 = 250,
  kField11 = 251,
  kField9Requester = 273,
  kFindField = 281,
  kDefrag = 282,
  kToText = 284,
};

inline constexpr int FieldBox(int field) { return kMode - 1 + field; }

}  // namespace nne
