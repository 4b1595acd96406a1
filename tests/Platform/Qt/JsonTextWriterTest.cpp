#include "Platform/Qt/JsonTextWriter.h"

#include <QList>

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

} // namespace
} // namespace tamso
