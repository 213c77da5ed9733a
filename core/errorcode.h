#ifndef ERRORCODE_H
#define ERRORCODE_H

#include <cstdint>

// Result of the JSON, settings and layout operations. The underlying type is fixed, so a
// caller (such as a JSON element callback) may also hand back a code of its own.
enum ErrorCode : int32_t
{
    ERR_OK = 0,            // success
    ERR_NO_DEVICE = 2,     // no device, device not openable, output not writable
    ERR_LEXICAL = 3,       // lexical error in a JSON document
    ERR_SYNTAX = 4,        // JSON syntax or nesting error
    ERR_STORE = 5,         // a parsed element could not be stored
    ERR_WRONG_ENTRY = 6,   // a missing or wrong entry
    ERR_DOCUMENT = 19      // a document that is missing or not an object; settings not writable
};

#endif // ERRORCODE_H
