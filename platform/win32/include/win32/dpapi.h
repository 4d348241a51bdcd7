// Data protection for the user: CryptProtectData seals bytes with a key that
// belongs to the user's account, so that only the same user on the same
// machine can unseal them with CryptUnprotectData.
//
// The key is 32 random bytes in the file "key" of the folder
// ${XDG_CONFIG_HOME:-$HOME/.config}/win32-dpapi/ (folder 0700, file 0600,
// made on first use). A blob is one version byte (1), a 24-byte nonce and
// the sealed box (16-byte tag, then the bytes). Optional entropy, when
// given, must be given again to unseal. The description is not kept.
#pragma once

#include "win32/local_memory.h"
#include "win32/types.h"

struct DATA_BLOB {
    DWORD cbData;
    BYTE* pbData;
};
typedef DATA_BLOB* PDATA_BLOB;
typedef DATA_BLOB CRYPT_INTEGER_BLOB;

// Accepted and without effect: nothing here ever asks the user.
#define CRYPTPROTECT_UI_FORBIDDEN 0x1u

// Both fill *pDataOut with a block the caller frees with LocalFree. On any
// failure they return FALSE with the reason in GetLastError
// (ERROR_INVALID_PARAMETER, ERROR_INVALID_DATA for a blob that is not
// whole, not ours, or sealed with another key or entropy, ERROR_ACCESS_DENIED
// for a key folder or file that is not safely the user's alone), and
// *pDataOut is empty: never a part of the text.
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, void* pvReserved,
                      void* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
// *ppszDataDescr, when asked for, is an empty text to be freed with LocalFree.
BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy,
                        void* pvReserved, void* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
