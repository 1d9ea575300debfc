package crease.bridgetest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** Class loaders that see only one folder of classes, not the test's own class path. */
public final class Loaders {
    private Loaders() {}

    public static ClassLoader isolated(String folder) throws Exception {
        URL[] urls = {new File(folder).toURI().toURL()};
        return new URLClassLoader(urls, ClassLoader.getPlatformClassLoader());
    }
}
