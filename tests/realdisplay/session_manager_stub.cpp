// A small XSMP session manager for the tests, on libSM and libICE.
//
//     session_manager_stub
//
// Prints "listening <SESSION_MANAGER value>" once it takes connections, then one line per
// client event: "registered <id>", "property <name> <value>...", "closed". Takes any
// client without authentication. Runs until killed.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

// Accepts X session clients over ICE and answers their requests just far enough for them to carry
// on, printing registrations, property changes and closes. main sets up libSM and the listening
// sockets, then a single thread polls these together with the accepted connections. Reading a
// connection through IceProcessMessages is what makes libSM run the callbacks that new_client
// installed. The connection table and its count are the only state kept between events, and
// entries 0 to connection_count - 1 are the ones in use.
constexpr int MAX_CONNECTIONS = 64;

namespace {
IceConn connections[MAX_CONNECTIONS];
int connection_count;

Bool any_host(char* host) {
    (void)host;
    return True;
}

// Hands out a fresh id even when the client names a previous one, so no session is ever resumed.
// Returning 0 rejects the registration.
Status register_client(SmsConn conn, SmPointer data, char* previous_id) {
    (void)data;
    char* id = SmsGenerateClientID(conn);
    if (!id)
        return 0;
    SmsRegisterClientReply(conn, id);
    printf("registered %s\n", id);
    // Flushed after each event, since stdout is fully buffered when it is a pipe and a reader
    // would otherwise wait for the line.
    fflush(stdout);
    free(id);
    free(previous_id);
    return 1;
}

void interact_request(SmsConn conn, SmPointer data, int dialog_type) {
    (void)data;
    (void)dialog_type;
    // Granted at once, with no queue that lets one client at a time talk to the user.
    SmsInteract(conn);
}

void interact_done(SmsConn conn, SmPointer data, Bool cancel) {
    (void)conn;
    (void)data;
    (void)cancel;
}

void save_yourself_request(SmsConn conn, SmPointer data, int save_type, Bool shutdown,
                           int interact_style, Bool fast, Bool global) {
    (void)conn;
    (void)data;
    (void)save_type;
    (void)shutdown;
    (void)interact_style;
    (void)fast;
    (void)global;
}

void save_yourself_phase2_request(SmsConn conn, SmPointer data) {
    (void)data;
    // Phase 2 starts straight away instead of waiting for other clients to finish their first
    // phase.
    SmsSaveYourselfPhase2(conn);
}

void save_yourself_done(SmsConn conn, SmPointer data, Bool success) {
    (void)data;
    (void)success;
    // Sent whether or not the save succeeded, which releases the client from its save.
    SmsSaveComplete(conn);
}

void close_connection(SmsConn conn, SmPointer data, int count, char** reasons) {
    (void)data;
    SmFreeReasons(count, reasons);
    printf("closed\n");
    fflush(stdout);
    SmsCleanUp(conn);
}

void set_properties(SmsConn conn, SmPointer data, int count, SmProp** props) {
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i) {
        printf("property %s", props[i]->name);
        // Values are counted bytes without a promised terminating NUL, so the length bounds the
        // print.
        for (int v = 0; v < props[i]->num_vals; ++v)
            printf(" %.*s", props[i]->vals[v].length, static_cast<char*>(props[i]->vals[v].value));
        printf("\n");
        SmFreeProperty(props[i]);
    }
    fflush(stdout);
    // The callback owns both the properties and the array that holds them; SmFreeProperty released
    // only the former.
    free(props);
}

void delete_properties(SmsConn conn, SmPointer data, int count, char** names) {
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

void get_properties(SmsConn conn, SmPointer data) {
    (void)data;
    // Property values are printed on arrival but not stored, so the answer is an empty list.
    SmsReturnProperties(conn, 0, nullptr);
}

Status new_client(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* cb,
                  char** failure) {
    (void)conn;
    (void)data;
    (void)failure;
    // Zeroing also leaves each manager_data null, which is the data argument the callbacks receive
    // and ignore.
    memset(cb, 0, sizeof *cb);
    cb->register_client.callback = register_client;
    cb->interact_request.callback = interact_request;
    cb->interact_done.callback = interact_done;
    cb->save_yourself_request.callback = save_yourself_request;
    cb->save_yourself_phase2_request.callback = save_yourself_phase2_request;
    cb->save_yourself_done.callback = save_yourself_done;
    cb->close_connection.callback = close_connection;
    cb->set_properties.callback = set_properties;
    cb->delete_properties.callback = delete_properties;
    cb->get_properties.callback = get_properties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

} // namespace

int main() {
    char error[256];
    if (!SmsInitialize("kelo-test", "1.0", new_client, nullptr, any_host, sizeof error, error)) {
        fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listen_count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&listen_count, &listeners, sizeof error, error)) {
        fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    // Authentication is asked at two levels: SmsInitialize got any_host for the session protocol,
    // and each listener needs it for the ICE connection itself.
    for (int i = 0; i < listen_count; ++i)
        IceSetHostBasedAuthProc(listeners[i], any_host);
    char* ids = IceComposeNetworkIdList(listen_count, listeners);
    printf("listening %s\n", ids);
    fflush(stdout);
    free(ids);

    for (;;) {
        pollfd fds[MAX_CONNECTIONS + 16];
        int n = 0;
        for (int i = 0; i < listen_count && n < 16; ++i)
            fds[n++] = pollfd{IceGetListenConnectionNumber(listeners[i]), POLLIN, 0};
        // Connections follow the listeners in fds: with two listeners, connections[0] is polled at
        // fds[2].
        for (int i = 0; i < connection_count; ++i)
            fds[n++] = pollfd{IceConnectionNumber(connections[i]), POLLIN, 0};
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0)
            continue;
        // The connections polled first, then the new ones.
        int polled = connection_count;
        for (int i = 0; i < polled; ++i) {
            if (!(fds[listen_count + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (IceProcessMessages(connections[i], nullptr, nullptr) == IceProcessMessagesIOError) {
                // Without this, closing would first negotiate with a peer that can no longer
                // answer.
                IceSetShutdownNegotiation(connections[i], False);
                IceCloseConnection(connections[i]);
                // The last entry fills the gap, in connections and fds alike, and i is visited
                // again. With three connections and the first one failing, the third moves to
                // index 0 with its poll result, polled drops to 2, and index 0 is checked next.
                // This relies on connection_count still equalling polled, so accepting must come
                // after this loop.
                connections[i] = connections[--connection_count];
                fds[listen_count + i] = fds[listen_count + --polled];
                --i;
            }
        }
        for (int i = 0; i < listen_count; ++i) {
            if (!(fds[i].revents & POLLIN) || connection_count >= MAX_CONNECTIONS)
                continue;
            IceAcceptStatus status;
            IceConn c = IceAcceptConnection(listeners[i], &status);
            if (!c)
                continue;
            // Accepting only starts the ICE handshake; it is carried through here, and other
            // clients wait meanwhile. Only a connection that reaches the accepted state enters the
            // table.
            while (IceConnectionStatus(c) == IceConnectPending)
                if (IceProcessMessages(c, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            if (IceConnectionStatus(c) == IceConnectAccepted)
                connections[connection_count++] = c;
            else
                IceCloseConnection(c);
        }
    }
}
