#pragma once

namespace kiln {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Output blocks come
// from malloc and are freed by the caller with free. Safe from any thread.

// Encodes `length` bytes; returns the encoded length, (length + 2) / 3 * 4. `*out`
// receives the text and a terminating zero, or null when the block cannot be allocated.
int base64Encode(const unsigned char* in, unsigned int length, char** out);

// Decodes `length` characters; returns the decoded length. Characters outside the
// alphabet are skipped and a "=" ends the input. On an error (a lone character before
// "=") the block is freed, `*out` is null and 0 is returned.
int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out);

} // namespace kiln
