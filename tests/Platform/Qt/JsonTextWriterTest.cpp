#include "Platform/Qt/JsonTextWriter.h"

#include <QList>
#include <QUuid>

#include <gtest/gtest.h>

#include <random>

namespace tamso {
namespace {

// The settings file's data goes through this; it must be exactly what QByteArray::toBase64 gives,
// at every length (the fast path reads two groups at a time and stops short of the end) and for
// every byte value.
TEST(JsonTextWriterTest, Base64IsStandardBase64AtEveryLength)
{
    std::mt19937 random(7);
    QList<QByteArray> inputs;
    for (int length = 0; length <= 40; ++length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random());
        inputs.append(bytes);
    }
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.append(char(value));
    inputs.append(everyByte.repeated(1000) + "tail");

    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(testing::Message() << bytes.size() << " bytes");
        JsonTextWriter writer(1); // grows as it goes
        writer.raw('[');
        writer.base64(bytes);
        writer.raw(']');
        EXPECT_EQ(writer.take(), "[\"" + bytes.toBase64() + "\"]");
    }
}

TEST(JsonTextWriterTest, UuidsAreQuotedUpperCaseText)
{
    QList<QUuid> ids = {QUuid(), QUuid::fromString(u"ffffffff-ffff-ffff-ffff-ffffffffffff"),
                        QUuid::fromString(u"01234567-89ab-cdef-0f1e-2d3c4b5a6978")};
    for (int n = 0; n < 20; ++n)
        ids.append(QUuid::createUuid());
    for (const QUuid& id : ids) {
        JsonTextWriter writer(1);
        writer.uuid(id);
        EXPECT_EQ(QString::fromLatin1(writer.take()), '"' + id.toString(QUuid::WithoutBraces).toUpper() + '"');
    }
}

} // namespace
} // namespace tamso
