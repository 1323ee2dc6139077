/*
 * Moves values between vexa::Value and the raw message buffers that the server reads and fills.
 * For parameters, bind() picks a field shape for each value, has useShapes() lay out metadata and
 * buffer for those shapes, and then stores the values at the resulting offsets. For rows, the
 * OutputMessage constructor records shapes and offsets once, and read() converts whatever row the
 * buffer holds at that moment. NULL is carried by a separate 16-bit indicator beside each field. A
 * blob's content stays out of the buffer, which holds only its id, so blobs need a usable
 * attachment and transaction on both paths.
 */
#include "vexa/persistence/firebird/message.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vexa::fb::detail {

namespace {

// Character set ids of the server.
constexpr unsigned csNone = 0;
constexpr unsigned csOctets = 1;
constexpr unsigned csUtf8 = 4;
// The longest VARCHAR a message may carry.
constexpr unsigned maxVarchar = 32765;

FieldShape shapeOf(Firebird::IMessageMetadata* m, unsigned i, Status& st) {
    FieldShape s;
    // The lowest type bit only says that the field may be NULL. It is cut off here so that types
    // compare directly with the SQL_ constants; useShapes() sets it again.
    s.type = m->getType(&st, i) & ~1u;
    s.subType = m->getSubType(&st, i);
    s.length = m->getLength(&st, i);
    s.scale = m->getScale(&st, i);
    // The low byte is the character set, the bits above it carry the collation. Without the mask a
    // collated column would not match the cs constants.
    s.charSet = m->getCharSet(&st, i) & 0xFF;
    st.check();
    return s;
}

bool isIntegral(unsigned type) { return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64; }
bool isString(unsigned type) { return type == SQL_VARYING || type == SQL_TEXT; }

// `d` times 10^places as a whole number, rounded half away from zero on the
// shortest decimal form of `d` (the one its text shows), so that 1.005 at
// two places is 101 although the binary double is a little below 1.005.
// False when the result does not fit 64 bits.
bool scaledUnits(double d, int places, std::int64_t& out) {
    // Infinity and NaN have no decimal digits to scale; bind() turns the false into an error.
    if (!std::isfinite(d)) return false;
    char text[40];
    // Tries ever more significant digits until the text reads back as the same double. 17 digits
    // are enough for every finite double, so the text left in the buffer always stands for `d`
    // exactly.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, d);
        if (std::strtod(text, nullptr) == d) break;
    }
    // text: [-]D[.DDD]e[+-]XX
    const char* p = text;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    const int len = static_cast<int>(digits.size());
    // The value is digits x 10^(exponent - (len - 1)); in units of
    // 10^-places that is the first `keep` digits (padded with zeros), and
    // the digit after them decides the rounding.
    const int keep = exponent + 1 + places;
    // The largest 64-bit value has 19 digits. Stopping here also keeps the 128-bit sum below from
    // overflowing, so the exact range check can wait until after rounding.
    if (keep > 19) return false;
    __int128 units = 0;
    // 2.675 at two places gives digits 2675, exponent 0 and keep 3: 267 units, and the next digit
    // 5 makes it 268. 1500 gives digits 15, exponent 3 and keep 6: 15 padded with four zeros,
    // 150000 units.
    for (int i = 0; i < std::min(keep, len); ++i) units = units * 10 + (digits[i] - '0');
    for (int i = len; i < keep; ++i) units *= 10;
    // With keep 0 the first digit alone decides: 0.005 at two places becomes 1 unit, 0.004 becomes
    // 0. A negative keep means the value is below a tenth of a unit, so it stays 0 and no digit is
    // looked up.
    if (keep >= 0 && keep < len && digits[keep] >= '5') units += 1;
    // Works on the magnitude, so the lowest 64-bit value, whose magnitude is one above the
    // maximum, is refused too.
    if (units > std::numeric_limits<std::int64_t>::max()) return false;
    out = static_cast<std::int64_t>(negative ? -units : units);
    return true;
}

// Answers 1 for zero or negative `n`.
double powerOfTen(int n) {
    double p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Field lengths for texts that the server converts: grown in steps so that a
// statement executed with texts of changing lengths keeps its metadata.
unsigned varcharBucket(std::size_t bytes) {
    // 100 bytes give 128, and 20000 bytes give 32765, because the last doubling is capped. Callers
    // check for texts above maxVarchar first, since the result would be too short for them.
    unsigned n = 64;
    while (n < bytes && n < maxVarchar) n = std::min(n * 2, maxVarchar);
    return n;
}

FieldShape varchar(unsigned length, unsigned charSet) {
    FieldShape s;
    s.type = SQL_VARYING;
    s.length = length;
    s.charSet = charSet;
    return s;
}

FieldShape ofType(unsigned type, unsigned length, int scale = 0) {
    FieldShape s;
    s.type = type;
    s.length = length;
    s.scale = scale;
    return s;
}

// The message field that carries value `v` to a parameter described as `d`.
FieldShape targetShape(const FieldShape& d, const Value& v, unsigned index) {
    switch (v.kind()) {
        case Value::Kind::None:
            // The described shape is kept, as only the NULL indicator will count.
            return d;
        case Value::Kind::Bool:
            if (d.type == SQL_BOOLEAN || d.type == SQL_NULL) return ofType(SQL_BOOLEAN, 1);
            return ofType(SQL_INT64, 8);
        case Value::Kind::Int:
            return ofType(SQL_INT64, 8);
        case Value::Kind::Float:
            // The field takes over the parameter's scale, and bind() uses the same scale to
            // compute the units; the two must stay in step.
            if (isIntegral(d.type) && d.scale < 0) return ofType(SQL_INT64, 8, d.scale);
            return ofType(SQL_DOUBLE, 8);
        case Value::Kind::Text:
        case Value::Kind::Bytes: {
            // Length in bytes, not characters, which is also what the message field's length
            // counts.
            const std::size_t n = v.isText() ? v.asText().size() : v.asBytes().data.size();
            if (d.type == SQL_BLOB) {
                FieldShape s = ofType(SQL_BLOB, sizeof(ISC_QUAD));
                s.subType = d.subType;
                s.charSet = d.charSet;
                return s;
            }
            if (isString(d.type)) {
                if (n > maxVarchar)
                    throw Error("parameter " + std::to_string(index + 1) + ": a string of " +
                                std::to_string(n) + " bytes is too long for a CHAR or VARCHAR");
                // Never shorter than the text itself, so the value reaches the server whole, even
                // where it is longer than the parameter allows. A 10-byte parameter given 100
                // bytes gets a field of 128.
                return varchar(std::max<unsigned>(d.length, varcharBucket(n)), d.charSet);
            }
            if (n > maxVarchar)
                throw Error("parameter " + std::to_string(index + 1) + ": a string of " +
                            std::to_string(n) + " bytes is too long to convert");
            // The parameter is no string, so it has no character set to keep: text is declared as
            // UTF-8 and raw bytes as having no character set.
            return varchar(varcharBucket(n), v.isText() ? csUtf8 : csNone);
        }
    }
    return d;
}

// Stores `data` as a new blob and leaves its id in `*id`. Empty data skips the loop and makes an
// empty blob, which is not NULL.
void writeBlob(const std::string& data, Firebird::IAttachment* att, Firebird::ITransaction* tra,
               ISC_QUAD* id) {
    Status st;
    Ref<Firebird::IBlob> blob = Ref<Firebird::IBlob>::adopt(att->createBlob(&st, tra, id, 0, nullptr));
    st.check();
    // A segment's length must fit 16 bits, so long data is split: 70000 bytes go out as 32768,
    // 32768 and 4464.
    constexpr std::size_t segment = 32768;
    for (std::size_t pos = 0; pos < data.size(); pos += segment) {
        const std::size_t n = std::min(segment, data.size() - pos);
        blob->putSegment(&st, static_cast<unsigned>(n), data.data() + pos);
        st.check();
    }
    blob->close(&st);
    st.check();
    // A successful close() has already released the interface, so the Ref must let go without
    // releasing it again. If the check above throws, the Ref still owns it and releases it.
    blob.forget();
}

std::string readBlob(const ISC_QUAD& idIn, Firebird::IAttachment* att, Firebird::ITransaction* tra) {
    Status st;
    // openBlob() takes a pointer to a non-const id, hence the copy.
    ISC_QUAD id = idIn;
    Ref<Firebird::IBlob> blob = Ref<Firebird::IBlob>::adopt(att->openBlob(&st, tra, &id, 0, nullptr));
    st.check();
    std::string out;
    std::vector<char> chunk(65535);
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, static_cast<unsigned>(chunk.size()), chunk.data(), &got);
        if (r == Firebird::IStatus::RESULT_NO_DATA) break;
        // RESULT_SEGMENT means that the segment is longer than the chunk. The part received is
        // appended like a whole segment, and the next call delivers the rest.
        if (r != Firebird::IStatus::RESULT_OK && r != Firebird::IStatus::RESULT_SEGMENT) st.check();
        out.append(chunk.data(), got);
    }
    blob->close(&st);
    st.check();
    blob.forget();
    return out;
}

std::string formatDate(ISC_DATE date) {
    unsigned y = 0, m = 0, d = 0;
    util()->decodeDate(date, &y, &m, &d);
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", y, m, d);
    return text;
}

std::string formatTime(ISC_TIME time) {
    unsigned h = 0, m = 0, s = 0, f = 0;
    util()->decodeTime(time, &h, &m, &s, &f);
    char text[24];
    // The fraction counts ten-thousandths of a second, so it needs leading zeros: 5 is written as
    // .0005.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%04u", h, m, s, f);
    return text;
}

// load() and store() copy bytes instead of casting the pointer, so they do not depend on the
// field's alignment in the byte buffer.
template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

// ---- input ------------------------------------------------------------------

InputMessage::InputMessage(Ref<Firebird::IMessageMetadata> described) : describedMeta_(std::move(described)) {
    Status st;
    const unsigned n = describedMeta_->getCount(&st);
    st.check();
    for (unsigned i = 0; i < n; ++i) described_.push_back(shapeOf(describedMeta_.get(), i, st));
    // Gives metadata() and buffer() something valid before the first bind().
    useShapes(described_);
}

void InputMessage::useShapes(const std::vector<FieldShape>& shapes) {
    // Executing again with the same shapes keeps metadata, offsets and buffer. The test of
    // current_ matters for a statement without parameters: its empty shape list equals the initial
    // currentShapes_, yet the first call must still set up the metadata.
    if (current_ && shapes == currentShapes_) return;
    Status st;
    if (shapes == described_) {
        current_ = Ref<Firebird::IMessageMetadata>::share(describedMeta_.get());
    } else {
        Ref<Firebird::IMetadataBuilder> builder =
            Ref<Firebird::IMetadataBuilder>::adopt(describedMeta_->getBuilder(&st));
        st.check();
        for (unsigned i = 0; i < shapes.size(); ++i) {
            const FieldShape& s = shapes[i];
            // Every field is made nullable, since any parameter may be bound to None.
            builder->setType(&st, i, s.type | 1);
            builder->setSubType(&st, i, s.subType);
            builder->setLength(&st, i, s.length);
            builder->setScale(&st, i, s.scale);
            builder->setCharSet(&st, i, s.charSet);
            st.check();
        }
        current_ = Ref<Firebird::IMessageMetadata>::adopt(builder->getMetadata(&st));
        st.check();
    }
    currentShapes_ = shapes;
    // Offsets belong to one layout: widening one field can move those after it, so they are all
    // read anew.
    offsets_.clear();
    nullOffsets_.clear();
    for (unsigned i = 0; i < shapes.size(); ++i) {
        offsets_.push_back(current_->getOffset(&st, i));
        nullOffsets_.push_back(current_->getNullOffset(&st, i));
    }
    const unsigned length = current_->getMessageLength(&st);
    st.check();
    // At least one byte, so that buffer() points to real storage even for an empty message.
    buffer_.assign(std::max(length, 1u), 0);
}

void InputMessage::bind(const ValueList& params, Firebird::IAttachment* attachment,
                        Firebird::ITransaction* transaction) {
    // Must come first, because the loops below index described_ and params together.
    if (params.size() != described_.size())
        throw Error("the statement takes " + std::to_string(described_.size()) + " parameters, " +
                    std::to_string(params.size()) + " were given");
    std::vector<FieldShape> shapes;
    shapes.reserve(params.size());
    // All shapes are chosen before anything is stored, so a text that is too long throws before a
    // blob is written.
    for (unsigned i = 0; i < params.size(); ++i) shapes.push_back(targetShape(described_[i], params[i], i));
    useShapes(shapes);

    for (unsigned i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        const FieldShape& s = shapes[i];
        unsigned char* p = buffer_.data() + offsets_[i];
        // -1 marks NULL and 0 a value. It is written on each bind because the buffer may still
        // hold the previous execution's indicators; for NULL the old data bytes simply stay.
        store<short>(buffer_.data() + nullOffsets_[i], v.isNone() ? -1 : 0);
        switch (v.kind()) {
            case Value::Kind::None:
                break;
            case Value::Kind::Bool:
                if (s.type == SQL_BOOLEAN)
                    store<FB_BOOLEAN>(p, v.asBool() ? FB_TRUE : FB_FALSE);
                else
                    store<std::int64_t>(p, v.asBool() ? 1 : 0);
                break;
            case Value::Kind::Int:
                store<std::int64_t>(p, v.asInt());
                break;
            case Value::Kind::Float:
                if (s.type == SQL_INT64) {
                    std::int64_t units = 0;
                    // A scale of -2 means two decimal places, hence the sign change.
                    if (!scaledUnits(v.asFloat(), -s.scale, units))
                        throw Error("parameter " + std::to_string(i + 1) + ": " + v.repr() +
                                    " does not fit the column's precision");
                    store<std::int64_t>(p, units);
                } else {
                    store<double>(p, v.asFloat());
                }
                break;
            case Value::Kind::Text:
            case Value::Kind::Bytes: {
                const std::string& data = v.isText() ? v.asText() : v.asBytes().data;
                if (s.type == SQL_BLOB) {
                    ISC_QUAD id{};
                    writeBlob(data, attachment, transaction, &id);
                    store<ISC_QUAD>(p, id);
                } else {
                    // A VARCHAR field is a 16-bit byte count followed by the bytes. targetShape()
                    // has limited the size to maxVarchar, so neither the cast nor the copy can
                    // overflow.
                    store<std::uint16_t>(p, static_cast<std::uint16_t>(data.size()));
                    std::memcpy(p + 2, data.data(), data.size());
                }
                break;
            }
        }
    }
}

// ---- output -----------------------------------------------------------------

OutputMessage::OutputMessage(Ref<Firebird::IMessageMetadata> described) : meta_(std::move(described)) {
    Status st;
    const unsigned n = meta_->getCount(&st);
    st.check();
    for (unsigned i = 0; i < n; ++i) {
        shapes_.push_back(shapeOf(meta_.get(), i, st));
        offsets_.push_back(meta_->getOffset(&st, i));
        nullOffsets_.push_back(meta_->getNullOffset(&st, i));
        // The alias is the name the query gives the column, so names() follows an AS clause.
        const char* alias = meta_->getAlias(&st, i);
        st.check();
        names_.emplace_back(alias ? alias : "");
    }
    const unsigned length = meta_->getMessageLength(&st);
    st.check();
    buffer_.assign(std::max(length, 1u), 0);
}

void OutputMessage::read(ValueList& row, Firebird::IAttachment* attachment,
                         Firebird::ITransaction* transaction) const {
    row.clear();
    row.reserve(shapes_.size());
    for (unsigned i = 0; i < shapes_.size(); ++i) {
        const FieldShape& s = shapes_[i];
        const unsigned char* p = buffer_.data() + offsets_[i];
        // The indicator has to be tested before the data, as the bytes of a NULL field mean
        // nothing.
        if (load<short>(buffer_.data() + nullOffsets_[i]) != 0 || s.type == SQL_NULL) {
            row.emplace_back();
            continue;
        }
        auto stringValue = [&](const char* data, std::size_t n) {
            if (s.charSet == csNone || s.charSet == csOctets)
                row.emplace_back(Bytes{std::string(data, n)});
            else
                row.emplace_back(std::string(data, n));
        };
        auto number = [&](std::int64_t n) {
            // 12345 at scale -2 becomes 123.45. Dividing by a power of ten, rather than
            // multiplying by 0.01, avoids a second rounding error.
            if (s.scale < 0)
                row.emplace_back(static_cast<double>(n) / powerOfTen(-s.scale));
            else
                row.emplace_back(static_cast<long long>(n));
        };
        switch (s.type) {
            case SQL_VARYING:
                stringValue(reinterpret_cast<const char*>(p + 2), load<std::uint16_t>(p));
                break;
            case SQL_TEXT:
                // CHAR has no count in front; the field's full length is taken.
                stringValue(reinterpret_cast<const char*>(p), s.length);
                break;
            case SQL_SHORT:
                number(load<std::int16_t>(p));
                break;
            case SQL_LONG:
                number(load<std::int32_t>(p));
                break;
            case SQL_INT64:
                number(load<std::int64_t>(p));
                break;
            case SQL_FLOAT:
                row.emplace_back(static_cast<double>(load<float>(p)));
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                row.emplace_back(load<double>(p));
                break;
            case SQL_BOOLEAN:
                row.emplace_back(load<FB_BOOLEAN>(p) != FB_FALSE);
                break;
            case SQL_BLOB:
                row.emplace_back(Bytes{readBlob(load<ISC_QUAD>(p), attachment, transaction)});
                break;
            case SQL_TYPE_DATE:
                row.emplace_back(formatDate(load<ISC_DATE>(p)));
                break;
            case SQL_TYPE_TIME:
                row.emplace_back(formatTime(load<ISC_TIME>(p)));
                break;
            case SQL_TIMESTAMP: {
                const auto ts = load<ISC_TIMESTAMP>(p);
                row.emplace_back(formatDate(ts.timestamp_date) + " " + formatTime(ts.timestamp_time));
                break;
            }
            // Refuses a type without a case above instead of misreading its bytes.
            default:
                throw Error("column " + names_[i] + " has a type this program cannot read (" +
                            std::to_string(s.type) + ")");
        }
    }
}

}  // namespace vexa::fb::detail
