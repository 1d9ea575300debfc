package crease.bridgetest;

import java.util.ArrayList;
import java.util.List;

/**
 * What the test host was asked, in order: one JSON array per call, the Java method name followed
 * by its arguments as the method received them, and beside it the method's own JNI signature.
 */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();
    private static Thread lastCaller;

    private CallLog() {}

    public static synchronized void record(String name, String signature, Object... args) {
        lastCaller = Thread.currentThread();
        StringBuilder json = new StringBuilder("[").append(quote(name));
        for (Object a : args) {
            json.append(',');
            if (a == null) {
                json.append("null");
            } else if (a instanceof String) {
                json.append(quote((String) a));
            } else {
                json.append(a);
            }
        }
        calls.add(json.append("] ").append(signature).toString());
    }

    /** Every call since the last take, each as "JSON SIGNATURE", oldest first. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** Whether the thread of the last recorded call is still attached to the VM. */
    public static synchronized boolean lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }

    private static String quote(String s) {
        StringBuilder q = new StringBuilder("\"");
        for (char c : s.toCharArray()) {
            if (c == '"' || c == '\\') {
                q.append('\\').append(c);
            } else if (c < 0x20 || c > 0x7e) {
                q.append(String.format("\\u%04x", (int) c));
            } else {
                q.append(c);
            }
        }
        return q.append('"').toString();
    }
}
