package io.github.footplate;

import android.content.res.AssetManager;
import android.os.Bundle;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import org.libsdl.app.SDLActivity;

// SDL's activity with the game's data unpacked first: the game reads its data from a folder,
// and an APK's assets are not one. The copy is made again whenever the app's version changes.
public class FootplateActivity extends SDLActivity {
    private static final String TAG = "Footplate";

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        unpackData();
        super.onCreate(savedInstanceState);
    }

    private void unpackData() {
        File data = new File(getFilesDir(), "data");
        File stamp = new File(data, ".unpacked-" + BuildConfig.VERSION_CODE);
        if (stamp.exists()) return;
        try {
            deleteTree(data);
            copyTree(getAssets(), "data", data);
            stamp.createNewFile();
        } catch (IOException e) {
            // The game then names the folder it found no data in.
            Log.e(TAG, "cannot unpack the game's data: " + e);
        }
    }

    private static void copyTree(AssetManager assets, String from, File to) throws IOException {
        String[] children = assets.list(from);
        if (children == null || children.length == 0) {
            try (InputStream in = assets.open(from); OutputStream out = new FileOutputStream(to)) {
                byte[] buffer = new byte[65536];
                for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
            }
            return;
        }
        if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
        for (String child : children) copyTree(assets, from + "/" + child, new File(to, child));
    }

    private static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null)
            for (File child : children) deleteTree(child);
        f.delete();
    }
}
