// Cell kind codes (TableCell::m_nKind) and the ranges that decide how a cell is drawn and edited.
#pragma once

#include <QtGlobal>

namespace vorlyn::CellKind {

constexpr quint16 Text = 0;
constexpr quint16 FixedDecimals = 101;
constexpr quint16 Thousands = 102;
constexpr quint16 FixedDecimalsRedNegative = 103;
constexpr quint16 ThousandsRedNegative = 104;
constexpr quint16 PrefixThousands = 111;
constexpr quint16 PrefixThousandsRedNegative = 112;
constexpr quint16 Percent = 131;
constexpr quint16 PercentOfFraction = 132;
constexpr quint16 LedgerHeader = 201;
constexpr quint16 LedgerDigits = 202;
constexpr quint16 CapitalAmount = 203;
constexpr quint16 BarChart = 301;
constexpr quint16 LineChart = 302;
constexpr quint16 PieChart = 303;
constexpr quint16 ImageNatural = 401;
constexpr quint16 ImageStretched = 402;
constexpr quint16 PushButton = 501;
constexpr quint16 ComboBox = 502;
constexpr quint16 Date = 503;
constexpr quint16 ListButton = 801;

// Value of m_nFormatParam on a kind-0 cell that is edited through the mask in m_strFormat.
constexpr quint16 MaskedInput = 1;
// m_nFormatParam of a cell without decimals or mask.
constexpr quint16 NoFormatParam = 0xFFFF;

constexpr bool isNumber(int kind) { return kind >= 101 && kind <= 199; }
constexpr bool isFinancial(int kind) { return kind >= 201 && kind <= 299; }
constexpr bool isChart(int kind) { return kind >= 300 && kind <= 399; }
constexpr bool isImage(int kind) { return kind >= 400 && kind <= 499; }
constexpr bool isButtonText(int kind) { return kind >= 800 && kind <= 899; }
// The kinds whose stored text beginning with "-" is drawn in red.
constexpr bool isRedNegative(int kind)
{
    return kind == FixedDecimalsRedNegative || kind == ThousandsRedNegative || kind == PrefixThousandsRedNegative;
}

} // namespace vorlyn::CellKind
