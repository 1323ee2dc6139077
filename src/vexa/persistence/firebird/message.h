// Internal: the message buffers through which statements take parameters
// and hand out rows, and the conversion between them and vexa::Value.
//
// Parameters are bound by the type the server describes for them. Where a
// value's kind differs from that type, the message field is redescribed so
// that the server converts (a text for a DATE parameter travels as a
// VARCHAR, a whole number for a NUMERIC travels as a BIGINT). A truth value
// goes to a BOOLEAN parameter as such and to any other as 1 or 0.
// Floating-point numbers for scaled NUMERIC/DECIMAL parameters are scaled
// here, from their shortest decimal form and rounded half away from zero, so
// that 12.3456 reaches a DECIMAL(18,4) as exactly 123456 units and 1.005
// reaches a DECIMAL(9,2) as 1.01 (the double itself lies below). Texts and byte
// strings for CHAR/VARCHAR parameters keep the parameter's character set, so
// that a CHARACTER SET NONE column receives the UTF-8 bytes unchanged; for
// BLOB parameters they are written as a blob in the statement's transaction.
//
// Columns convert as follows: CHAR/VARCHAR of character set NONE or OCTETS
// to Bytes with the raw bytes, of any other character set to text; CHAR
// values keep the blanks that pad them to the field's length (callers trim,
// for example the names in the system tables). SMALLINT, INTEGER and BIGINT
// to int; NUMERIC/DECIMAL (a scale below zero) to double; FLOAT and DOUBLE
// PRECISION to double; BOOLEAN to bool; BLOB of every sub type to Bytes;
// DATE, TIME and TIMESTAMP to text "YYYY-MM-DD", "HH:MM:SS.ffff",
// "YYYY-MM-DD HH:MM:SS.ffff"; NULL to None.
#pragma once

#include <string>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/firebird/client.h"

namespace vexa::fb::detail {

// What a message field is: the part of the metadata that binding changes.
struct FieldShape {
    unsigned type = 0;  // SQL_... without the null bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    bool operator==(const FieldShape&) const = default;
};

class InputMessage {
public:
    explicit InputMessage(Ref<Firebird::IMessageMetadata> described);

    unsigned count() const { return static_cast<unsigned>(described_.size()); }
    // Fills the buffer from `params` (exactly count() of them); blobs are
    // written through `attachment` in `transaction`.
    void bind(const ValueList& params, Firebird::IAttachment* attachment,
              Firebird::ITransaction* transaction);
    // The metadata and buffer of the last bind().
    Firebird::IMessageMetadata* metadata() const { return current_.get(); }
    unsigned char* buffer() { return buffer_.data(); }

private:
    void useShapes(const std::vector<FieldShape>& shapes);

    Ref<Firebird::IMessageMetadata> describedMeta_;
    std::vector<FieldShape> described_;
    Ref<Firebird::IMessageMetadata> current_;  // may be the described one
    std::vector<FieldShape> currentShapes_;
    std::vector<unsigned> offsets_, nullOffsets_;
    std::vector<unsigned char> buffer_;
};

class OutputMessage {
public:
    explicit OutputMessage(Ref<Firebird::IMessageMetadata> described);

    unsigned count() const { return static_cast<unsigned>(shapes_.size()); }
    const std::vector<std::string>& names() const { return names_; }
    Firebird::IMessageMetadata* metadata() const { return meta_.get(); }
    unsigned char* buffer() { return buffer_.data(); }
    // Converts the row in the buffer; blobs are read through `attachment`
    // in `transaction`.
    void read(ValueList& row, Firebird::IAttachment* attachment,
              Firebird::ITransaction* transaction) const;

private:
    Ref<Firebird::IMessageMetadata> meta_;
    std::vector<FieldShape> shapes_;
    std::vector<unsigned> offsets_, nullOffsets_;
    std::vector<std::string> names_;
    mutable std::vector<unsigned char> buffer_;
};

}  // namespace vexa::fb::detail
