#pragma once

// Flag set of a message element as the SOAP runtime stores it for method and
// parameter information. Values combine by OR; the combinations in use are
// 0, Nillable (4), Optional|Nillable (5), Unqualified (8) and
// Optional|Unqualified (9).
namespace soap {

using ElementFlags = unsigned;

inline constexpr ElementFlags kNoElementFlags = 0;
inline constexpr ElementFlags kOptional = 1;    // element may be absent
inline constexpr ElementFlags kNillable = 4;    // element may carry xsi:nil
inline constexpr ElementFlags kUnqualified = 8; // element written without namespace prefix

} // namespace soap
