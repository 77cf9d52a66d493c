// A test-only fbclient.dll for korvana.dll under Wine: a builtin DLL (ELF, built with winegcc)
// whose ISC functions take the Windows client's stdcall calls and forward them to the Linux i386
// client libfbclient.so.2 (cdecl). Windows file names of databases ("C:\...", "host:C:\...",
// "host/port:C:\...") become Unix names through Wine; the i386 side has no embedded engine, so a
// local Windows name is reached through the server named by KVA_FB_SERVER_PREFIX
// ("localhost/PORT:"). Never part of the product.
#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

typedef long Status; // pointer-sized status word, as ISC_STATUS
typedef void* Handle;
typedef short Short;

// Wine's own translation of a DOS file name; the result is freed with HeapFree.
extern char* CDECL wine_get_unix_file_name(LPCWSTR dos);

// The loaded Linux client, read by BIND. It is never closed, so the bound pointers stay valid as
// long as the process runs.
static void* client;

// Declares the pointer real_name for one client function. The prefix keeps it apart from the
// export of the same name below. Without WINAPI the pointer has the cdecl convention, which the
// Linux client expects.
#define REAL(name, ...) static Status (*real_##name)(__VA_ARGS__)
REAL(isc_attach_database, Status*, Short, const char*, Handle*, Short, const char*);
REAL(isc_detach_database, Status*, Handle*);
REAL(isc_start_multiple, Status*, Handle*, Short, void*);
REAL(isc_commit_transaction, Status*, Handle*);
REAL(isc_rollback_transaction, Status*, Handle*);
REAL(isc_dsql_allocate_statement, Status*, Handle*, Handle*);
REAL(isc_dsql_prepare, Status*, Handle*, Handle*, unsigned short, const char*, unsigned short,
     void*);
REAL(isc_dsql_describe, Status*, Handle*, unsigned short, void*);
REAL(isc_dsql_describe_bind, Status*, Handle*, unsigned short, void*);
REAL(isc_dsql_execute2, Status*, Handle*, Handle*, unsigned short, const void*, const void*);
REAL(isc_dsql_fetch, Status*, Handle*, unsigned short, const void*);
REAL(isc_dsql_free_statement, Status*, Handle*, unsigned short);
REAL(isc_dsql_sql_info, Status*, Handle*, Short, const char*, Short, char*);
REAL(isc_open_blob2, Status*, Handle*, Handle*, Handle*, void*, unsigned short,
     const unsigned char*);
REAL(isc_create_blob2, Status*, Handle*, Handle*, Handle*, void*, Short, const char*);
REAL(isc_get_segment, Status*, Handle*, unsigned short*, unsigned short, char*);
REAL(isc_put_segment, Status*, Handle*, unsigned short, const char*);
REAL(isc_close_blob, Status*, Handle*);
REAL(isc_interprete, char*, Status**);
// Written out because REAL always declares a Status result. The name keeps the same pattern, so
// BIND works for it too.
static long (*real_fb_interpret)(char*, unsigned int, const Status**);

// Looks the function up under its own name and stores it through a void** cast, as C has no direct
// conversion from an object pointer to a function pointer. The macro contains a return, so it fits
// only into a function returning BOOL whose failure value is FALSE.
#define BIND(name)                                                                                 \
    if (!(*(void**)& real_##name = dlsym(client, #name)))                                          \
    return FALSE

// Every function is bound when the DLL is loaded: a client that cannot be loaded makes the
// DLL fail to load, as a damaged client would.
static BOOL bindClient(void) {
    // RTLD_NOW resolves the client's functions at once, so an unresolved one shows here and not at
    // the first call. RTLD_LOCAL keeps its isc_ names, which are also the names of this DLL's
    // exports, out of the global symbol lookup.
    client = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!client) {
        return FALSE;
    }
    BIND(isc_attach_database);
    BIND(isc_detach_database);
    BIND(isc_start_multiple);
    BIND(isc_commit_transaction);
    BIND(isc_rollback_transaction);
    BIND(isc_dsql_allocate_statement);
    BIND(isc_dsql_prepare);
    BIND(isc_dsql_describe);
    BIND(isc_dsql_describe_bind);
    BIND(isc_dsql_execute2);
    BIND(isc_dsql_fetch);
    BIND(isc_dsql_free_statement);
    BIND(isc_dsql_sql_info);
    BIND(isc_open_blob2);
    BIND(isc_create_blob2);
    BIND(isc_get_segment);
    BIND(isc_put_segment);
    BIND(isc_close_blob);
    BIND(isc_interprete);
    BIND(fb_interpret);
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    // Binding happens once per process. FALSE at this point makes the load of the DLL fail; thread
    // notifications and the detach need no work.
    if (reason == DLL_PROCESS_ATTACH) {
        return bindClient();
    }
    return TRUE;
}

// The checks run from left to right and stop at the first mismatch, so an empty or one-letter name
// is not read past its end. A slash is required after the colon: "C:a.fdb", relative to the
// drive's current folder, is not accepted.
static int isDrivePath(const char* name) {
    return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
           name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

// The Unix name of a DOS file name, malloc'ed; NULL when Wine cannot translate it.
static char* unixName(const char* dos) {
    // The first call only measures. With -1 as length the count includes the terminator, so the
    // buffer needs no extra place for it.
    const int length = MultiByteToWideChar(CP_ACP, 0, dos, -1, NULL, 0);
    WCHAR* wide = malloc(sizeof(WCHAR) * (size_t)length);
    MultiByteToWideChar(CP_ACP, 0, dos, -1, wide, length);
    char* translated = wine_get_unix_file_name(wide);
    free(wide);
    if (!translated) {
        return NULL;
    }
    // The result lives on the Wine heap. Copying it lets the callers release each name with free,
    // wherever it came from.
    char* copy = strdup(translated);
    HeapFree(GetProcessHeap(), 0, translated);
    return copy;
}

// Takes the first prefixLength bytes of prefix, which need not end there; strcpy brings the
// terminator. "srv:C:\a.fdb" with length 4 and "/x/a.fdb" give "srv:/x/a.fdb". The caller frees
// the result.
static char* joined(const char* prefix, size_t prefixLength, const char* rest) {
    char* name = malloc(prefixLength + strlen(rest) + 1);
    memcpy(name, prefix, prefixLength);
    strcpy(name + prefixLength, rest);
    return name;
}

// The name the Linux client is given, malloc'ed.
static char* databaseName(const char* windowsName) {
    const char* dos = windowsName;
    size_t hostLength = 0;
    char serverPrefix[256] = "";
    // Tested before the search for a colon, as the colon of a drive letter would otherwise be
    // taken for the end of a host name.
    if (isDrivePath(windowsName)) {
        const DWORD length =
            GetEnvironmentVariableA("KVA_FB_SERVER_PREFIX", serverPrefix, sizeof serverPrefix);
        // A return value this large means that the variable did not fit and the buffer holds
        // nothing usable, so the path goes on without a server.
        if (length >= sizeof serverPrefix) {
            serverPrefix[0] = '\0';
        }
    } else {
        const char* colon = strchr(windowsName, ':');
        // Names without a Windows path after the first colon, such as an alias or
        // "srv:/data/a.fdb", go to the client unchanged.
        if (!colon || !isDrivePath(colon + 1)) {
            return strdup(windowsName);
        }
        dos = colon + 1;
        // The length includes the colon: in "srv/99:C:\a.fdb" the colon is at index 6, dos starts
        // at 7 and 7 bytes are kept as the host part.
        hostLength = (size_t)(dos - windowsName);
    }
    char* path = unixName(dos);
    if (!path) {
        // An untranslatable name is passed on as it came, which leaves the answer to the client.
        return strdup(windowsName);
    }
    // A host given in the name wins; the server prefix is read and used only for local drive
    // paths.
    char* name = hostLength > 0 ? joined(windowsName, hostLength, path)
                                : joined(serverPrefix, strlen(serverPrefix), path);
    free(path);
    return name;
}

Status WINAPI isc_attach_database(Status* status, Short nameLength, const char* name,
                                  Handle* database, Short dpbLength, const char* dpb) {
    // A positive length means that name need not be terminated, and zero or less that it is. The
    // copy made from it is terminated in both cases, as the string functions in databaseName need.
    const size_t length = nameLength > 0 ? (size_t)nameLength : strlen(name);
    char* given = malloc(length + 1);
    memcpy(given, name, length);
    given[length] = '\0';
    char* clientName = databaseName(given);
    free(given);
    // Length 0 tells the client to look for the terminator. The caller's nameLength would be wrong
    // here, because the translated name usually differs in length.
    const Status result = real_isc_attach_database(status, 0, clientName, database, dpbLength, dpb);
    free(clientName);
    return result;
}

// The pattern of the plain forwarders below: the arguments arrive by stdcall and leave by cdecl,
// and the status vector, the handles and the result pass through unchanged.
Status WINAPI isc_detach_database(Status* status, Handle* database) {
    return real_isc_detach_database(status, database);
}

// The variadic call takes (database handle, parameter length, parameters) per database; the
// client's isc_start_multiple takes the same triples as an array.
struct TransactionDatabase {
    // The client reads these structures directly, so order and size of the three fields must stay
    // as they are. This one points to the caller's handle and does not hold its value.
    Handle* database;
    long length;
    const char* parameters;
};

// A variadic function cannot be stdcall, since only the caller knows how many bytes to remove from
// the stack; hence CDECL here alone.
Status CDECL isc_start_transaction(Status* status, Handle* transaction, int count, ...) {
    struct TransactionDatabase databases[16];
    // Keeps the count within 0 to 16, so the loop cannot write past the array.
    if (count < 1 || count > 16) {
        count = count < 1 ? 0 : 16;
    }
    va_list arguments;
    va_start(arguments, count);
    for (int i = 0; i < count; ++i) {
        // One statement per argument fixes the order in which they are taken from the list. The
        // length is read as int, the type it is passed with, and widened to the long of the
        // structure.
        databases[i].database = va_arg(arguments, Handle*);
        databases[i].length = va_arg(arguments, int);
        databases[i].parameters = va_arg(arguments, const char*);
    }
    va_end(arguments);
    return real_isc_start_multiple(status, transaction, (Short)count, databases);
}

Status WINAPI isc_commit_transaction(Status* status, Handle* transaction) {
    return real_isc_commit_transaction(status, transaction);
}

Status WINAPI isc_rollback_transaction(Status* status, Handle* transaction) {
    return real_isc_rollback_transaction(status, transaction);
}

Status WINAPI isc_dsql_allocate_statement(Status* status, Handle* database, Handle* statement) {
    return real_isc_dsql_allocate_statement(status, database, statement);
}

Status WINAPI isc_dsql_prepare(Status* status, Handle* transaction, Handle* statement,
                               unsigned short length, const char* sql, unsigned short dialect,
                               void* sqlda) {
    // The descriptor is handed on as an untyped pointer without conversion, here and in the calls
    // below, so caller and client must agree on its layout.
    return real_isc_dsql_prepare(status, transaction, statement, length, sql, dialect, sqlda);
}

Status WINAPI isc_dsql_describe(Status* status, Handle* statement, unsigned short dialect,
                                void* sqlda) {
    return real_isc_dsql_describe(status, statement, dialect, sqlda);
}

Status WINAPI isc_dsql_describe_bind(Status* status, Handle* statement, unsigned short dialect,
                                     void* sqlda) {
    return real_isc_dsql_describe_bind(status, statement, dialect, sqlda);
}

Status WINAPI isc_dsql_execute2(Status* status, Handle* transaction, Handle* statement,
                                unsigned short dialect, const void* in, const void* out) {
    return real_isc_dsql_execute2(status, transaction, statement, dialect, in, out);
}

Status WINAPI isc_dsql_fetch(Status* status, Handle* statement, unsigned short dialect,
                             const void* sqlda) {
    // The result is more than success or failure: the client returns 100 after the last row, and
    // the caller's loop needs that value unchanged.
    return real_isc_dsql_fetch(status, statement, dialect, sqlda);
}

Status WINAPI isc_dsql_free_statement(Status* status, Handle* statement, unsigned short option) {
    // The option decides whether only the cursor is closed or the statement is dropped, so it must
    // arrive as given.
    return real_isc_dsql_free_statement(status, statement, option);
}

Status WINAPI isc_dsql_sql_info(Status* status, Handle* statement, Short itemsLength,
                                const char* items, Short bufferLength, char* buffer) {
    return real_isc_dsql_sql_info(status, statement, itemsLength, items, bufferLength, buffer);
}

Status WINAPI isc_open_blob2(Status* status, Handle* database, Handle* transaction, Handle* blob,
                             void* id, unsigned short bpbLength, const unsigned char* bpb) {
    return real_isc_open_blob2(status, database, transaction, blob, id, bpbLength, bpb);
}

Status WINAPI isc_create_blob2(Status* status, Handle* database, Handle* transaction, Handle* blob,
                               void* id, Short bpbLength, const char* bpb) {
    return real_isc_create_blob2(status, database, transaction, blob, id, bpbLength, bpb);
}

Status WINAPI isc_get_segment(Status* status, Handle* blob, unsigned short* length,
                              unsigned short bufferLength, char* buffer) {
    // The client writes the number of bytes read to length and reports a segment larger than the
    // buffer through the status, so the caller needs both.
    return real_isc_get_segment(status, blob, length, bufferLength, buffer);
}

Status WINAPI isc_put_segment(Status* status, Handle* blob, unsigned short length,
                              const char* buffer) {
    return real_isc_put_segment(status, blob, length, buffer);
}

Status WINAPI isc_close_blob(Status* status, Handle* blob) {
    return real_isc_close_blob(status, blob);
}

long WINAPI fb_interpret(char* buffer, unsigned int length, const Status** status) {
    // The client moves the caller's pointer on to the next message, which is why the pointer to it
    // is passed and not a copy. Repeated calls walk through the vector this way.
    return real_fb_interpret(buffer, length, status);
}

Status WINAPI isc_interprete(char* buffer, Status** status) {
    // Steps through the messages like fb_interpret but takes no buffer size, so the caller must
    // provide enough room.
    return real_isc_interprete(buffer, status);
}
