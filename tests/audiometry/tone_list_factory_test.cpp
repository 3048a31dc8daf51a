// The factory that turns a tone list kind into a new list of that kind.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "audiometry/tone_list.hpp"
#include "audiometry/tone_list_dynamic.hpp"
#include "audiometry/tone_list_static.hpp"

namespace {

using ORVHearingHelpers::ORVAudioToneList;
using ToneListType = ORVAudioToneList::ToneListType;

TEST(ToneListFactoryTest, EachKindGivesAFreshListOfThatKind) {
  const auto staticList = ORVAudioToneList::ORVAudioToneListFactory(ToneListType::StaticRandomList);
  const auto dynamicList = ORVAudioToneList::ORVAudioToneListFactory(ToneListType::DynamicList);
  ASSERT_NE(staticList, nullptr);
  ASSERT_NE(dynamicList, nullptr);
  // The casts prove the concrete type behind the base pointer, which the kind field checked
  // further down could not do alone.
  EXPECT_NE(std::dynamic_pointer_cast<ORVHearingHelpersStatic::ORVAudioToneListStatic>(staticList),
            nullptr);
  const auto dynamic =
      std::dynamic_pointer_cast<ORVHearingHelpersDynamic::ORVAudioToneListDynamic>(dynamicList);
  ASSERT_NE(dynamic, nullptr);
  EXPECT_FALSE(dynamic->FreqBandList.has_value()) << "no bands until the first tone";

  for (const auto& [list, kind] :
       std::vector<std::pair<std::shared_ptr<ORVAudioToneList>, ToneListType>>{
           {staticList, ToneListType::StaticRandomList},
           {dynamicList, ToneListType::DynamicList}}) {
    SCOPED_TRACE(to_string(kind));
    EXPECT_EQ(list->MyToneListType, kind);
    // A planned count, not a stored one: 2 ears x 7 frequencies x 5 levels x 3 repeats = 210 with
    // the base defaults, although ListOfTones is still empty.
    EXPECT_EQ(list->TotalNumberOfTones(), 210);
    EXPECT_TRUE(list->ListLog.Empty()) << "no session yet";
    EXPECT_TRUE(list->ListOfTones.empty());
    EXPECT_TRUE(list->SessionID.empty());
    EXPECT_EQ(list->Age, INT_MIN);
    EXPECT_FALSE(list->SessionGuid.IsEmpty());
  }
}

TEST(ToneListFactoryTest, TwoCallsGiveIndependentLists) {
  const auto first = ORVAudioToneList::ORVAudioToneListFactory(ToneListType::DynamicList);
  const auto second = ORVAudioToneList::ORVAudioToneListFactory(ToneListType::DynamicList);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_NE(first->SessionGuid, second->SessionGuid);
  // Starting a session on one list must leave no entry in the other's log, so the two may not
  // share log state.
  first->InitSession();
  EXPECT_EQ(first->ListLog.Count(), 1u);
  EXPECT_TRUE(second->ListLog.Empty());
}

TEST(ToneListFactoryTest, UnknownKindGivesNothing) {
  // The casts make values that match neither kind, one positive and one negative. The factory
  // answers with a null pointer and not with a default list, so a caller has to check before using
  // the result.
  EXPECT_EQ(ORVAudioToneList::ORVAudioToneListFactory(static_cast<ToneListType>(2)), nullptr);
  EXPECT_EQ(ORVAudioToneList::ORVAudioToneListFactory(static_cast<ToneListType>(-1)), nullptr);
}

}  // namespace
