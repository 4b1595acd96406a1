#include "Model/TodoDragPayload.h"

#include <gtest/gtest.h>

using namespace tamso;

namespace {

const QUuid goalID(QStringLiteral("A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11"));
const QUuid todoID(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
const QString goalText = QStringLiteral("A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11");
const QString todoText = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

} // namespace

// The lengths follow from the parts: the prefix with its colon has 11 characters and a UUID
// without braces 36. With a goal that gives 11 + 36 + 1 + 36 = 84, and with “unassigned” 11 + 10 +
// 1 + 36 = 58.
TEST(TodoDragPayloadText, WritesUpperCaseUUIDsAtFixedLengths)
{
    const TodoDragPayload fromGoal{goalID, todoID};
    EXPECT_EQ(fromGoal.encodedValue(), "tamso-todo:" + goalText + ":" + todoText);
    EXPECT_EQ(fromGoal.encodedValue().size(), 84);

    const TodoDragPayload unassigned{std::nullopt, todoID};
    EXPECT_EQ(unassigned.encodedValue(), "tamso-todo:unassigned:" + todoText);
    EXPECT_EQ(unassigned.encodedValue().size(), 58);

    // Reading back what was written must give an equal payload, including the absent goal.
    for (const TodoDragPayload& payload : {fromGoal, unassigned})
        EXPECT_EQ(TodoDragPayload::fromEncodedValue(payload.encodedValue()), payload);
}

// A text to read and the result it must give, where std::nullopt means the text is refused.
struct PayloadCase {
    const char* name;
    QString text;
    std::optional<TodoDragPayload> payload;
};
// GoogleTest finds this through the namespace of PayloadCase, so the two must stay together.
// Without it, failures would show the raw bytes of the case.
void PrintTo(const PayloadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TodoDragPayloadReading : public testing::TestWithParam<PayloadCase> {};

TEST_P(TodoDragPayloadReading, ReadsOnlyExactPayloads)
{
    EXPECT_EQ(TodoDragPayload::fromEncodedValue(GetParam().text), GetParam().payload);
}

// Many refused texts are a valid payload with one change: left(35) cuts a single character off the
// goal's UUID. The function at the end turns case names into test names, so they must be unique
// and use letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Texts, TodoDragPayloadReading,
    testing::Values(PayloadCase{"withGoal", "tamso-todo:" + goalText + ":" + todoText, TodoDragPayload{goalID, todoID}},
                    PayloadCase{"unassigned", "tamso-todo:unassigned:" + todoText,
                                TodoDragPayload{std::nullopt, todoID}},
                    PayloadCase{"lowerCaseUUIDs", "tamso-todo:" + goalText.toLower() + ":" + todoText.toLower(),
                                TodoDragPayload{goalID, todoID}},
                    PayloadCase{"emptySecondPiece", "tamso-todo::" + todoText, std::nullopt},
                    PayloadCase{"emptyThirdPiece", "tamso-todo:unassigned:", std::nullopt},
                    PayloadCase{"colonAppended", "tamso-todo:unassigned:" + todoText + ":", std::nullopt},
                    PayloadCase{"leadingColon", ":tamso-todo:unassigned:" + todoText, std::nullopt},
                    PayloadCase{"fourPieces", "tamso-todo:" + goalText + ":" + todoText + ":" + todoText, std::nullopt},
                    PayloadCase{"twoPieces", "tamso-todo:" + todoText, std::nullopt},
                    PayloadCase{"upperCasePrefix", "TAMSO-TODO:unassigned:" + todoText, std::nullopt},
                    PayloadCase{"upperCaseUnassigned", "tamso-todo:UNASSIGNED:" + todoText, std::nullopt},
                    PayloadCase{"trailingLineBreak", "tamso-todo:unassigned:" + todoText + "\n", std::nullopt},
                    PayloadCase{"leadingSpace", " tamso-todo:unassigned:" + todoText, std::nullopt},
                    PayloadCase{"spaceAroundUUID", "tamso-todo:unassigned: " + todoText, std::nullopt},
                    PayloadCase{"bracedUUID", "tamso-todo:unassigned:{" + todoText + "}", std::nullopt},
                    PayloadCase{"badGoalUUID", "tamso-todo:" + goalText.left(35) + ":" + todoText, std::nullopt},
                    PayloadCase{"plainText", "Buy milk", std::nullopt}, PayloadCase{"empty", QString(), std::nullopt}),
    [](const testing::TestParamInfo<PayloadCase>& info) { return std::string(info.param.name); });
