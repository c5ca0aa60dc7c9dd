#pragma once
#include <QString>

// Kinds of values the program stores; each database column maps to one.
enum class FieldType {
    Unknown,
    SmallInt,
    Integer,
    BigInt,
    Numeric,    // fixed point (NUMERIC/DECIMAL): held as double, stored scaled
    Double,     // floating point (DOUBLE PRECISION / FLOAT)
    Date,
    Time,
    DateTime,
    String,     // VARCHAR
    FixedChar,  // CHAR (trailing blanks trimmed when read)
    Memo,       // text BLOB
    Blob,       // binary BLOB
    Boolean,
};

inline bool isIntegerType(FieldType t) { return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::BigInt; }
inline bool isNumericType(FieldType t) { return isIntegerType(t) || t == FieldType::Numeric || t == FieldType::Double; }
inline bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::Memo; }
inline bool isDateType(FieldType t) { return t == FieldType::Date || t == FieldType::DateTime || t == FieldType::Time; }

QString fieldTypeName(FieldType t);
