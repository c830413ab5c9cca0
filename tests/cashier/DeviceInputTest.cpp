// What the reader and the scale send, tick by tick: entries cut at line ends, weights taken only
// from whole, agreeing frames.
#include "cashier/model/DeviceInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace till;

namespace {

TEST(DeviceInput, TheReaderGivesOneEntryPerCodeWhateverTheTicksCut)
{
    struct Case {
        bool strip;
        std::vector<QByteArray> ticks;
        QStringList entries; // of all ticks together
    } cases[] = {
        {true, {"6901234500012\r\n"}, {"6901234500012"}},
        {true, {"690123", "4500012\r\n"}, {"6901234500012"}},
        {true, {"111\r\n222\r\n"}, {"111", "222"}},
        {false, {"6901234500012\r\n"}, {"6901234500012\r\n"}},
        {true, {"6901234500012", ""}, {"6901234500012"}}, // a reader without line ends
        {true, {"", "\r\n"}, {}},
    };
    for (const Case &c : cases) {
        ReaderInput reader(c.strip);
        QStringList entries;
        for (const QByteArray &tick : c.ticks)
            entries << reader.tick(tick);
        EXPECT_EQ(entries, c.entries) << c.ticks.front().toStdString();
    }
}

TEST(DeviceInput, TheScaleGivesAWeightOnlyFromWholeAgreeingFrames)
{
    using Kind = ScaleReading::Kind;
    struct Case {
        std::vector<QByteArray> ticks;
        Kind kind; // of the last tick
        double weight;
    } cases[] = {
        {{"\x02" "0001.250\r\n"}, Kind::Weight, 1.25},
        {{"=0001.250\r\n=0001.250\r\n"}, Kind::Weight, 1.25},
        {{"S  12.500kg\r\n"}, Kind::Weight, 12.5},
        {{"=0000.000\r\n"}, Kind::Weight, 0},
        {{"=0001.200\r\n=0001.250\r\n"}, Kind::Unstable, 0},
        {{"=00A1.250\r\n"}, Kind::Garbled, 0},
        {{"ST,GS,+0.5kg\r\n"}, Kind::Garbled, 0},
        {{"=01.2\r\n"}, Kind::Incomplete, 0},
        {{"=0001.25", "0\r\n"}, Kind::Weight, 1.25},
        {{"=0001.250", ""}, Kind::Weight, 1.25}, // a scale without line ends, quiet since
        {{"=01", ""}, Kind::Incomplete, 0},
        {{"\r\n"}, Kind::Nothing, 0},
        {{""}, Kind::Nothing, 0},
    };
    for (const Case &c : cases) {
        ScaleInput scale;
        ScaleReading reading;
        for (const QByteArray &tick : c.ticks)
            reading = scale.tick(tick);
        EXPECT_EQ(reading.kind, c.kind) << c.ticks.front().toStdString();
        EXPECT_EQ(reading.weight, c.weight) << c.ticks.front().toStdString();
    }
}

} // namespace
