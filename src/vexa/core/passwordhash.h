// Passwords of the program's users as the user table stores them: a salted
// one-way hash in libsodium's self-describing text form (Argon2id, with its
// parameters, salt and digest in one string beginning "$argon2id$").
//
// Databases written by earlier versions hold plain passwords; a stored value
// that is not a hash in that form is such a plain value, compared as text
// until the login replaces it by its hash.
#pragma once

#include <string>

namespace vexa {

// The stored form of `password` (a fresh salt each call). Throws
// std::runtime_error when the hashing library cannot work (out of memory).
std::string hashPassword(const std::string& password);

// Whether `stored` is a hash in the form hashPassword writes (of any cost
// parameters), rather than a plain password of an older database.
bool isPasswordHash(const std::string& stored);

// Whether the entered password matches the stored value: a hash by hashing
// the entry with its salt, anything else as plain text ("" for no password).
bool passwordMatches(const std::string& entered, const std::string& stored);

}  // namespace vexa
